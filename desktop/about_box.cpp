// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "desktop/about_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <utility>
#include <vector>

#include "desktop/error_box.h"
#include "desktop/form_layout.h"
#include "desktop/form_style.h"
#include "desktop/pictures.h"
#include "orvane_version.h"

namespace orvane::win {
namespace {

// The layout, in designed pixels (see form_layout.h).
constexpr QRect kClientArea(0, 0, 298, 213);
constexpr QRect kPanel(8, 8, 281, 161);
constexpr QRect kOKButton(111, 180, 75, 25);
// Inside the panel, within its two bevels.
constexpr int kBevels = 2;
constexpr QRect kProgramIcon(8, 8, 89, 81);
constexpr QRect kProductName(104, 8, 89, 13);
constexpr QRect kVersion(104, 32, 59, 13);
constexpr QRect kCopyright(104, 56, 145, 13);
constexpr QRect kComments(24, 104, 239, 26);
constexpr QRect kLabel1(104, 72, 142, 13);
// The comment takes this many lines, as designed.
constexpr int kCommentLines = 2;

// A label at a designed position; it sizes itself to its one line of text
// when the box is laid out.
QLabel* TextLabel(QWidget* parent, const char* name, const QString& text, const QRect& designed) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  label->setAutoFillBackground(true);  // opaque, in the panel's colour
  label->move(designed.topLeft());
  return label;
}

// What the wrapped comment needs: the narrowest width at which its text
// takes the designed number of lines, and the height of those lines.
QSize CommentNeeds(const QLabel* comments) {
  const int whole = comments->fontMetrics().horizontalAdvance(comments->text()) +
                    2 * comments->fontMetrics().height();
  const int one_line = comments->heightForWidth(whole);
  // Lines of text are a line high each, give or take the rounding of a pixel.
  const int target = kCommentLines * one_line + one_line / 2;
  int low = 1;
  int high = whole;
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (comments->heightForWidth(mid) <= target)
      high = mid;
    else
      low = mid + 1;
  }
  return {low, comments->heightForWidth(low)};
}

}  // namespace

QPoint FirstShowingPosition(const QRect& screen, const QSize& outer) {
  const int left = (screen.width() - outer.width()) / 2;
  const int top = (screen.height() - outer.height()) / 2;
  return screen.topLeft() + QPoint(left < 0 ? 0 : left, top < 0 ? 0 : top);
}

TAboutBox::TAboutBox(const QFont& font)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      font_(font) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About"));
  // Not a window that keeps the program running: closing the main window
  // ends the program even while the box is showing.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFont(font);
  ApplyColours();
  // The size for the font's text height now; the controls, which no one sees
  // before the box shows, are made when it first shows (see Build).
  Place(FormTextHeight(font) / double(kDesignedTextHeight));
}

void TAboutBox::Build() {
  if (OKButton != nullptr)
    return;
  // A panel in the palette's base colour (white in a light palette) whose
  // frame is a lowered outer and a raised inner bevel, each one pixel wide.
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Panel1->setLineWidth(1);
  Panel1->setMidLineWidth(0);
  Panel1->setAutoFillBackground(true);

  ProgramIcon = new QLabel(Panel1);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProgramIcon->setScaledContents(true);  // stretched to fill, proportions ignored
  ProgramIcon->setAccessibleName(QStringLiteral("Acorn"));

  ProductName = TextLabel(Panel1, "ProductName", QStringLiteral("Orvane"), kProductName);
  Version = TextLabel(Panel1, "Version", QStringLiteral("Version " ORVANE_VERSION), kVersion);
  Copyright =
      TextLabel(Panel1, "Copyright", QStringLiteral("\u00A9 2026 Orvane developers"), kCopyright);

  // Centred and wrapped at word boundaries within its width; as high as the
  // wrapped text.
  Comments = new QLabel(QStringLiteral("To help in Family History calculations and what ifs. See "
                                       "ReadMe.Txt for more information."),
                        Panel1);
  Comments->setObjectName(QStringLiteral("Comments"));
  Comments->setTextFormat(Qt::PlainText);
  Comments->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Comments->setWordWrap(true);
  Comments->setAutoFillBackground(true);

  Label1 = TextLabel(Panel1, "Label1", QStringLiteral("orvane@example.org"), kLabel1);

  OKButton = new QPushButton(QStringLiteral("Close About"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  OKButton->installEventFilter(this);
  connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);

  // One font for every control, whatever the platform theme gives to
  // particular widget classes; the product name bold, the contact italic.
  ApplyFont(this, font_);
  QFont bold = font_;
  bold.setBold(true);
  ProductName->setFont(bold);
  QFont italic = font_;
  italic.setItalic(true);
  Label1->setFont(italic);
  ApplyColours();
  // Placed for the font's text height; the labels' own needs are taken into
  // account next (see LayOut).
  Place(scale_);
}

void TAboutBox::Place(double scale) {
  scale_ = scale;
  setFixedSize(ScaledRect(kClientArea, scale).size());
  if (OKButton == nullptr)
    return;  // no controls yet
  Panel1->setGeometry(ScaledRect(kPanel, scale));
  OKButton->setGeometry(ScaledRect(kOKButton, scale));
  ProgramIcon->setGeometry(ScaledRect(kProgramIcon, scale));
  for (auto [label, designed] : {std::pair{ProductName, kProductName}, std::pair{Version, kVersion},
                                 std::pair{Copyright, kCopyright}, std::pair{Label1, kLabel1}}) {
    label->move(ScaledRect(designed, scale).topLeft());
  }
  Comments->setGeometry(ScaledRect(kComments, scale));
}

void TAboutBox::ApplyColours() {
  // The window in the button-face colour; the panel and its labels in the
  // palette's base and text colours, so that a dark palette gives light text
  // on a dark panel.
  QPalette face = QApplication::palette(this);
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  face.setColor(QPalette::WindowText, face.color(QPalette::ButtonText));
  setPalette(face);
  if (Panel1 == nullptr)
    return;
  QPalette panel = face;
  panel.setColor(QPalette::Window, face.color(QPalette::Base));
  panel.setColor(QPalette::WindowText, face.color(QPalette::Text));
  Panel1->setPalette(panel);
}

void TAboutBox::LayOut() {
  // Done when the box first shows, not at start-up: the controls are made,
  // sizing the labels loads the bold and italic faces of the font, and the
  // picture is decoded, only for a box that is seen.
  if (laid_out_)
    return;
  laid_out_ = true;
  Build();
  ProgramIcon->setPixmap(AcornPicture());

  const std::vector<DesignedControl> window = {{kPanel, {}}, {kOKButton, OKButton->sizeHint()}};
  const std::pair<QWidget*, QRect> on_panel[] = {
      {ProgramIcon, kProgramIcon}, {ProductName, kProductName}, {Version, kVersion},
      {Copyright, kCopyright},     {Comments, kComments},       {Label1, kLabel1},
  };
  std::vector<DesignedControl> panel;
  for (const auto& [w, designed] : on_panel) {
    QSize needed;
    if (w == Comments)
      needed = CommentNeeds(Comments);
    else if (w != ProgramIcon)
      needed = w->sizeHint();
    panel.push_back({designed, needed});
  }
  // One factor for the whole box: the larger of what the window's controls
  // and the panel's need.
  const double text_scale = FormTextHeight(font()) / double(kDesignedTextHeight);
  const QRect inside(kBevels, kBevels, kPanel.width() - 2 * kBevels, kPanel.height() - 2 * kBevels);
  const double scale =
      std::max(FitScale(window, kClientArea, text_scale), FitScale(panel, inside, text_scale));
  Place(scale);
  OKButton->setGeometry(PlaceControls(window, scale)[1]);
  const std::vector<QRect> placed = PlaceControls(panel, scale);
  for (std::size_t i = 0; i < panel.size(); ++i)
    on_panel[i].first->setGeometry(placed[i]);
  // The one-line labels size themselves to their text.
  for (QLabel* label : {ProductName, Version, Copyright, Label1})
    label->resize(label->sizeHint());
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
  // Enter presses the button only with no modifier held.
  if (watched == OKButton && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        Modifiers(*key) != Qt::NoModifier) {
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TAboutBox::ShowBox() {
  LayOut();
  if (QWidget* active = QApplication::activeWindow(); active && active != this)
    shown_from_ = active;
  const bool first = !placed_;
  placed_ = true;
  // Centred once before it shows, so that it never appears elsewhere, and
  // once more right after: many platforms tell the size of the frame only
  // for a window that is showing.
  if (first)
    CentreOnScreen();
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  if (first) {
    CentreOnScreen();
    // A window manager may tell the frame only later still: centre once
    // more when it does (see event()).
    centre_when_framed_ = frameGeometry().size() == size();
  }
  raise();
  activateWindow();
}

bool TAboutBox::event(QEvent* event) {
  if (event->type() == QEvent::ApplicationPaletteChange)
    ApplyColours();  // the desktop's colours changed
  const bool handled = QDialog::event(event);
  if (centre_when_framed_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
      frameGeometry().size() != size()) {
    centre_when_framed_ = false;
    CentreOnScreen();
  }
  return handled;
}

void TAboutBox::CentreOnScreen() {
  const QScreen* on = screen() ? screen() : QApplication::primaryScreen();
  move(FirstShowingPosition(on->geometry(), frameGeometry().size()));
}

void TAboutBox::setVisible(bool visible) {
  if (visible)
    LayOut();
  if (!visible && isVisible() && isActiveWindow() && shown_from_ && shown_from_->isVisible() &&
      !shown_from_->isMinimized()) {
    shown_from_->activateWindow();
  }
  QDialog::setVisible(visible);
}

void TAboutBox::OKButtonClick() {
  Guarded([&] { close(); });
}

void TAboutBox::closeEvent(QCloseEvent* event) {
  Guarded([&] {
    hide();
    event->accept();
  });
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
  Guarded([&] {
    if (event->matches(QKeySequence::Cancel) || event->key() == Qt::Key_Escape) {
      event->accept();  // a dialog would reject (hide) here
      return;
    }
    QDialog::keyPressEvent(event);
  });
}

}  // namespace orvane::win
