#include "windows/about_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

#include "orvane_version.h"
#include "windows/error_box.h"
#include "windows/form_style.h"
#include "windows/pictures.h"

namespace orvane::win {
namespace {

// The layout, in designed pixels (see form_style.h).
constexpr int kClientWidth = 298;
constexpr int kClientHeight = 213;

// A label at a designed position; it sizes itself to its one line of text
// when the box is laid out.
QLabel* TextLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  const QFont& font) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  label->setAutoFillBackground(true);  // opaque, in the panel's white
  label->move(ScaledRect(left, top, 0, 0).topLeft());
  return label;
}

}  // namespace

QPoint FirstShowingPosition(const QRect& screen, const QSize& outer) {
  const int left = (screen.width() - outer.width()) / 2;
  const int top = (screen.height() - outer.height()) / 2;
  return screen.topLeft() + QPoint(left < 0 ? 0 : left, top < 0 ? 0 : top);
}

TAboutBox::TAboutBox()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About"));
  setFont(FormFont());
  // Not a window that keeps the program running: closing the main window
  // ends the program even while the box is showing.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(Scaled(kClientWidth), Scaled(kClientHeight));
  QPalette face = palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);

  // A white panel whose frame is a lowered outer and a raised inner bevel,
  // each one pixel wide.
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(ScaledRect(8, 8, 281, 161));
  Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Panel1->setLineWidth(1);
  Panel1->setMidLineWidth(0);
  QPalette white = Panel1->palette();
  white.setColor(QPalette::Window, Qt::white);
  Panel1->setPalette(white);
  Panel1->setAutoFillBackground(true);

  ProgramIcon = new QLabel(Panel1);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProgramIcon->setScaledContents(true);  // stretched to fill, proportions ignored
  ProgramIcon->setGeometry(ScaledRect(8, 8, 89, 81));

  const QFont regular = FormFont();
  QFont bold = regular;
  bold.setBold(true);
  QFont italic = regular;
  italic.setItalic(true);

  ProductName = TextLabel(Panel1, "ProductName", QStringLiteral("Orvane"), 104, 8, bold);
  Version =
      TextLabel(Panel1, "Version", QStringLiteral("Version " ORVANE_VERSION), 104, 32, regular);
  Copyright = TextLabel(Panel1, "Copyright", QStringLiteral("\u00A9 2026 Orvane developers"), 104,
                        56, regular);

  // Centred and wrapped at word boundaries within its width; as high as the
  // wrapped text.
  Comments = new QLabel(QStringLiteral("To help in Family History calculations and what ifs. See "
                                       "ReadMe.Txt for more information."),
                        Panel1);
  Comments->setObjectName(QStringLiteral("Comments"));
  Comments->setTextFormat(Qt::PlainText);
  Comments->setFont(regular);
  Comments->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Comments->setWordWrap(true);
  Comments->setAutoFillBackground(true);
  Comments->setGeometry(ScaledRect(24, 104, 239, 26));

  Label1 = TextLabel(Panel1, "Label1", QStringLiteral("orvane@example.org"), 104, 72, italic);

  OKButton = new QPushButton(QStringLiteral("Close About"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setGeometry(ScaledRect(111, 180, 75, 25));
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
}

void TAboutBox::LayOut() {
  // Done when the box first shows, not at start-up: sizing the labels loads
  // the bold and italic faces of the font, and the picture is decoded, only
  // for a box that is seen.
  if (laid_out_)
    return;
  laid_out_ = true;
  ProgramIcon->setPixmap(AcornPicture());
  for (QLabel* label : {ProductName, Version, Copyright, Label1})
    label->resize(label->sizeHint());
  Comments->resize(Comments->width(), Comments->heightForWidth(Comments->width()));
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
