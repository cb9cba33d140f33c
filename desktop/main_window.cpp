// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "desktop/main_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include "desktop/about_box.h"
#include "desktop/application.h"
#include "desktop/error_box.h"
#include "desktop/form_layout.h"
#include "desktop/form_style.h"
#include "desktop/masked_edit.h"
#include "desktop/pictures.h"
#include "form/form.h"
#include "form/mask_model.h"
#include "orvane_version.h"
#include "reckoning/errors.h"

namespace orvane::win {
namespace {

// The designed outer frame of the window, in screen pixels.
constexpr QRect kOuterGeometry(221, 383, 311, 204);

// The designed pixels a label keeps free between its text and the control
// beside it.
constexpr int kLabelClearance = 2;

// The longest answers the Update command writes, which the answer box shows
// whole.
constexpr const char* kLongestAnswers[] = {"Years 9998 Months 11 Days 30", "Abt 30 September 9999"};

QLabel* MakeLabel(QWidget* parent, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setAutoFillBackground(true);  // opaque, in the window's colour
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The width a line edit needs to show `text` whole.
int LineEditWidthFor(const QLineEdit* w, const QString& text) {
  const int frame = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
  const QMargins m = w->textMargins();
  // Two pixels of the control's own margin each side, and one for the cursor.
  return w->fontMetrics().horizontalAdvance(text) + 2 * frame + m.left() + m.right() + 2 * 2 + 1;
}

// What a control's text needs in the font it has.
QSize NeededSize(const QWidget* w) {
  if (qobject_cast<const QFrame*>(w) && !qobject_cast<const QLabel*>(w))
    return {};  // the panel has no text
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
    int width = LineEditWidthFor(edit, edit->text());
    if (qobject_cast<const TMaskEdit*>(w)) {
      // Every cell filled with the widest digit: in many fonts a digit is
      // wider than the blank it replaces.
      QChar widest = QLatin1Char('0');
      for (char d = '1'; d <= '9'; ++d) {
        if (edit->fontMetrics().horizontalAdvance(QLatin1Char(d)) >
            edit->fontMetrics().horizontalAdvance(widest)) {
          widest = QLatin1Char(d);
        }
      }
      const QString filled = QString(edit->text()).replace(QLatin1Char('_'), widest);
      width = std::max(width, LineEditWidthFor(edit, filled));
    }
    if (qobject_cast<const AnswerEdit*>(w)) {
      for (const char* answer : kLongestAnswers)
        width = std::max(width, LineEditWidthFor(edit, QString::fromLatin1(answer)));
    }
    return {width, edit->sizeHint().height()};
  }
  return w->sizeHint();
}

// Where `panel` stands in the designed controls.
std::size_t PanelIndex(const std::vector<std::pair<QWidget*, QRect>>& designed,
                       const QWidget* panel) {
  std::size_t i = 0;
  while (i + 1 < designed.size() && designed[i].first != panel)
    ++i;
  return i;
}

// The main window as a screen reader meets it: a frame named by its title;
// the panel of the mode buttons as their group; the masked fields with their
// caret as a caret.
QAccessibleInterface* FormAccessible(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String("orvane::win::TMaskEdit"))
    return TMaskEdit::Accessible(static_cast<TMaskEdit*>(object));
  if (class_name == QLatin1String("orvane::win::TOrvaneFm"))
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
  if (object->objectName() == QLatin1String("Panel1") && object->isWidgetType())
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
  return nullptr;
}

}  // namespace

QRect TOrvaneFm::PlacedGeometry(const QWidget* w) const {
  return {w->mapTo(content_, QPoint(0, 0)), w->size()};
}

void AnswerEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::MouseFocusReason && reason != Qt::ActiveWindowFocusReason &&
      reason != Qt::PopupFocusReason) {
    selectAll();
  }
}

void AnswerEdit::keyPressEvent(QKeyEvent* event) {
  // Alt+X would otherwise type "x" over the selected answer.
  if ((Modifiers(*event) & (Qt::AltModifier | Qt::MetaModifier)) && !event->text().isEmpty()) {
    event->ignore();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

TOrvaneFm::TOrvaneFm(TFormatSettings settings, const Clock& clock, const QFont& font)
    : settings_(std::move(settings)), clock_(clock) {
  static const bool factory_installed = [] {
    QAccessible::installFactory(FormAccessible);
    return true;
  }();
  (void)factory_installed;
  setObjectName(QStringLiteral("OrvaneFm"));
  setWindowTitle(QStringLiteral("Orvane " ORVANE_VERSION));

  // The controls stand on a content area that scrolls when the window is made
  // smaller than the area they cover; resizing moves none of them.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  layout->addWidget(scroll_);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setFocusPolicy(Qt::NoFocus);
  content_ = new QWidget;
  content_->setAutoFillBackground(true);
  QWidget* const c = content_;

  // Created in stacking order: later controls lie above earlier ones.
  Label1 = MakeLabel(c, "Date Of  Birth");
  Label2 = MakeLabel(c, "Date Of Event");
  Label3 = MakeLabel(c, "Age at Event");
  Label4 = MakeLabel(c, "Calculate");  // covered by Panel1
  Label5 = MakeLabel(c, "Years");
  Label6 = MakeLabel(c, "Months");
  Label7 = MakeLabel(c, "Days");

  Panel1 = new QFrame(c);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setLineWidth(1);
  Panel1->setAutoFillBackground(true);

  // The five fields as the form makes them, in the regional settings.
  const auto field = [&](form::Field f) {
    auto* edit = new TMaskEdit(form::MakeField(f, settings_), c);
    const std::string_view name =
        form::SpecOf(f, DateOrderOf(settings_.ShortDateFormat)).accessible_name;
    edit->setAccessibleName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    return edit;
  };
  Birth = field(form::Field::Birth);
  Event = field(form::Field::Event);
  Years = field(form::Field::Years);

  BitBtn1 = new QPushButton(UpdateGlyph(true), QStringLiteral("&Update"), c);
  BitBtn1->setDefault(true);
  BitBtn1->setAutoDefault(true);
  BitBtn1->setIconSize(QSize(16, 16));

  Answer = new AnswerEdit(c);

  RBage = new ModeButton(QStringLiteral("Age at Event"), Panel1);
  RbBirth = new ModeButton(QStringLiteral("Birth Date"), Panel1);
  RBEvent = new ModeButton(QStringLiteral("Event Date"), Panel1);
  for (QRadioButton* rb : {RBage, RbBirth, RBEvent})
    rb->setAutoFillBackground(true);

  Months = field(form::Field::Months);
  Days = field(form::Field::Days);

  AutoCopy = new QCheckBox(QStringLiteral("Auto Copy To Clipboard "), c);
  AutoCopy->setAutoFillBackground(true);

  Button1 = new QPushButton(QStringLiteral("About"), c);
  Button1->setAutoDefault(true);
  CloseButton = new QPushButton(QStringLiteral("Close"), c);
  CloseButton->setAutoDefault(true);

  // A screen reader announces each control by its label.
  Label1->setBuddy(Birth);
  Label2->setBuddy(Event);
  Label5->setBuddy(Years);
  Label6->setBuddy(Months);
  Label7->setBuddy(Days);
  Answer->setAccessibleName(QStringLiteral("Answer"));
  Panel1->setAccessibleName(QStringLiteral("Calculate"));
  // The order of a date's parts in words, for a screen reader and as a
  // tooltip: the empty field shows only blanks and separators.
  const QString order = QString::fromStdString(form::DateOrderWords(settings_));
  for (TMaskEdit* date : {Birth, Event}) {
    date->setAccessibleDescription(order);
    date->setToolTip(order);
  }

  // One font for every control, whatever fonts the platform theme gives to
  // particular widget classes; the entry fields space their cells apart.
  ApplyFont(this, font);
  ApplyFont(content_, font);
  for (TMaskEdit* field : {Birth, Event, Years, Months, Days})
    field->setFont(TMaskEdit::CellFont(font));
  ApplyColours();
  LayOut();
  scroll_->setWidget(c);

  for (QWidget* w : TabOrder())
    w->installEventFilter(this);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });

  ApplyOuterGeometry();
  Birth->setFocus(Qt::OtherFocusReason);
}

TOrvaneFm::~TOrvaneFm() = default;

std::vector<std::pair<QWidget*, QRect>> TOrvaneFm::DesignedControls() const {
  return {
      {Label1, {8, 16, 64, 13}},    {Label2, {8, 48, 68, 13}},   {Label3, {8, 80, 62, 13}},
      {Label4, {160, 8, 44, 13}},   {Label5, {80, 80, 27, 13}},  {Label6, {80, 104, 35, 13}},
      {Label7, {80, 128, 24, 13}},  {Panel1, {152, 8, 97, 81}},  {Birth, {80, 8, 65, 21}},
      {Event, {80, 40, 65, 21}},    {Years, {120, 72, 25, 21}},  {BitBtn1, {200, 144, 97, 25}},
      {Answer, {8, 144, 185, 21}},  {RBage, {160, 16, 81, 17}},  {RbBirth, {160, 40, 81, 17}},
      {Months, {120, 96, 25, 21}},  {Days, {120, 120, 25, 21}},  {AutoCopy, {152, 104, 137, 17}},
      {RBEvent, {160, 64, 81, 17}}, {Button1, {256, 8, 41, 25}}, {CloseButton, {256, 40, 41, 25}},
  };
}

void TOrvaneFm::LayOut() {
  const auto designed = DesignedControls();
  std::vector<DesignedControl> form;
  QRect extent;
  for (const auto& [w, rect] : designed) {
    // A label's text keeps a little room before the control it heads.
    form.push_back({rect, NeededSize(w), qobject_cast<QLabel*>(w) ? kLabelClearance : 0});
    extent |= rect;
  }
  // The designed area: the controls with the margin of the left column
  // around them.
  const int margin = extent.left();
  const QRect area(0, 0, extent.right() + 1 + margin, extent.bottom() + 1 + margin);
  scale_ = FitScale(form, area, FormTextHeight(Label1->font()) / double(kDesignedTextHeight));
  const std::vector<QRect> placed = PlaceControls(form, scale_);
  // The mode buttons stand in the panel that frames them, so that the panel
  // is their group for a screen reader too.
  QRect covered;
  const QPoint panel_at = placed[PanelIndex(designed, Panel1)].topLeft();
  for (std::size_t i = 0; i < designed.size(); ++i) {
    QWidget* w = designed[i].first;
    w->setGeometry(w->parentWidget() == Panel1 ? placed[i].translated(-panel_at) : placed[i]);
    covered |= placed[i];
  }
  // The content covers every control; beyond that the window scrolls.
  content_->setMinimumSize(covered.right() + 1, covered.bottom() + 1);
  // In any font but the design's the window opens with room for the whole
  // scaled form, its margins included.
  needed_client_ = scale_ == 1.0 ? QSize()
                                 : ScaledRect(area, scale_)
                                       .size()
                                       .expandedTo(content_->minimumSize() + QSize(margin, margin));
}

void TOrvaneFm::ApplyColours() {
  // The window and its labels in the button-face colour of the palette, so
  // that a dark desktop palette gives a dark window with light text.
  QPalette face = QApplication::palette(this);
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  face.setColor(QPalette::WindowText, face.color(QPalette::ButtonText));
  setPalette(face);
  content_->setPalette(face);
}

std::vector<QWidget*> TOrvaneFm::TabOrder() const {
  // In the order of form::Control.
  return {Birth,   Event,   Years,    Months, Days,    BitBtn1,    RBage,
          RbBirth, RBEvent, AutoCopy, Answer, Button1, CloseButton};
}

std::optional<form::Control> TOrvaneFm::ControlOf(const QWidget* w) const {
  const std::vector<QWidget*> order = TabOrder();
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i] == w)
      return static_cast<form::Control>(i);
  }
  return std::nullopt;
}

form::Mode TOrvaneFm::CheckedMode() const {
  // The mode buttons form one group: at most one is checked.
  return RBage->isChecked()     ? form::Mode::kAge
         : RbBirth->isChecked() ? form::Mode::kBirth
         : RBEvent->isChecked() ? form::Mode::kEvent
                                : form::Mode::kNone;
}

void TOrvaneFm::Follow(const form::Route& route) {
  switch (route.action) {
    case form::Action::None:
      return;
    case form::Action::Focus: {
      // A field validates itself as the focus leaves it by Tab.
      const Qt::FocusReason reason =
          route.by == form::FocusBy::Backtab ? Qt::BacktabFocusReason : Qt::TabFocusReason;
      TabOrder().at(route.focus)->setFocus(reason);
      return;
    }
    case form::Action::Update:
      BitBtn1->click();  // validates the focused field first (BitBtn1Click)
      return;
    case form::Action::About:
      Button1->click();
      return;
    case form::Action::Close:
      CloseButton->click();
      return;
  }
}

bool TOrvaneFm::focusNextPrevChild(bool next) {
  Follow(form::RouteKey(ControlOf(QApplication::focusWidget()),
                        next ? form::WindowKey::Tab : form::WindowKey::Backtab, false,
                        CheckedMode()));
  return true;
}

bool TOrvaneFm::eventFilter(QObject* watched, QEvent* event) {
  // Enter and the arrows on the buttons, before the buttons' own handling;
  // the entry fields and the answer box keep theirs.
  if (event->type() == QEvent::KeyPress && qobject_cast<QAbstractButton*>(watched) != nullptr) {
    auto* key = static_cast<QKeyEvent*>(event);
    std::optional<form::WindowKey> k;
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        k = form::WindowKey::Enter;
        break;
      case Qt::Key_Left:
        k = form::WindowKey::Left;
        break;
      case Qt::Key_Right:
        k = form::WindowKey::Right;
        break;
      case Qt::Key_Up:
        k = form::WindowKey::Up;
        break;
      case Qt::Key_Down:
        k = form::WindowKey::Down;
        break;
      default:
        break;
    }
    if (k) {
      const bool modified = Modifiers(*key) != Qt::NoModifier;
      Follow(
          form::RouteKey(ControlOf(static_cast<QWidget*>(watched)), *k, modified, CheckedMode()));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TOrvaneFm::keyPressEvent(QKeyEvent* event) {
  // Enter that no control kept for itself.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Follow(form::RouteKey(ControlOf(QApplication::focusWidget()), form::WindowKey::Enter,
                          Modifiers(*event) != Qt::NoModifier, CheckedMode()));
    return;
  }
  QWidget::keyPressEvent(event);
}

void TOrvaneFm::BitBtn1Click() {
  // Pressed while a changed field keeps the focus (Alt+U): the form has that
  // field validated first, as leaving it would, and a failure ends the
  // command.
  QWidget* const focused = QApplication::focusWidget();
  const form::Route route =
      form::RouteKey(ControlOf(focused), form::WindowKey::AltU, false, CheckedMode());
  if (auto* field = qobject_cast<TMaskEdit*>(focused);
      route.validate_first && field != nullptr && !field->ValidateAsLeaving()) {
    return;
  }
  Guarded([this] {
    const form::UpdateEffect effect = form::RunUpdate(
        CheckedMode(), {Birth->Text(), Event->Text(), Years->Text(), Months->Text(), Days->Text()},
        AutoCopy->isChecked(), settings_, clock_);
    // An error ends the command here: the guard shows the message.
    if (effect.error)
      ThrowConversionError(*effect.error);
    if (effect.answer) {
      const QString answer = QString::fromStdString(*effect.answer);
      if (Answer->text() != answer)
        Answer->setText(answer);
      Announce(answer);
    }
    if (effect.select_and_copy) {
      Answer->selectAll();
      Answer->copy();
    }
  });
}

void TOrvaneFm::Announce(const QString& answer) {
  // The answer box's description changes to the answer, which screen
  // readers speak though the box has no focus; the same answer again is
  // told again.
  if (Answer->accessibleDescription() != answer) {
    Answer->setAccessibleDescription(answer);
  } else {
    QAccessibleEvent changed(Answer, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
  }
}

void TOrvaneFm::SetAboutBox(TAboutBox* about_box) {
  about_box_ = about_box;
}

void TOrvaneFm::Button1Click() {
  Guarded([this] {
    if (about_box_)
      about_box_->ShowBox();
  });
}

void TOrvaneFm::CloseButtonClick() {
  Guarded([this] { close(); });
}

void TOrvaneFm::closeEvent(QCloseEvent* event) {
  // Closing the main window ends the program, also while the about box shows.
  event->accept();
  Q_EMIT Closed();
}

void TOrvaneFm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !about_box_)
    return;
  // Minimising the main window minimises the whole program, the about box too.
  if (isMinimized()) {
    if (about_box_->isVisible()) {
      about_hidden_with_main_ = true;
      about_box_->hide();
    }
  } else if (about_hidden_with_main_) {
    about_hidden_with_main_ = false;
    about_box_->show();
  }
}

bool TOrvaneFm::event(QEvent* event) {
  if (event->type() == QEvent::ApplicationPaletteChange && content_ != nullptr)
    ApplyColours();  // the desktop's colours changed
  const bool handled = QWidget::event(event);
  // A window manager tells the frame only once it has framed the shown
  // window; then the client area is made what the outer size leaves, once.
  if (!outer_geometry_applied_ && isVisible() &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
       event->type() == QEvent::Show)) {
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame.width() > 0 || frame.height() > 0) {
      outer_geometry_applied_ = true;
      ApplyOuterGeometry();
    }
  }
  return handled;
}

void TOrvaneFm::ApplyOuterGeometry() {
  // The stored size is the outer size, frame and caption included; the client
  // area is what remains of it (all of it while no frame is known), or what
  // the scaled form needs where that is more. The stored position holds
  // unless it would put some of the window off the screen's available area.
  const QSize frame = frameGeometry().size() - geometry().size();
  const QScreen* on = QGuiApplication::screenAt(kOuterGeometry.center());
  if (on == nullptr)
    on = screen();
  const QRect outer = OpeningGeometry(kOuterGeometry, frame, needed_client_,
                                      on != nullptr ? on->availableGeometry() : QRect());
  resize(outer.size() - frame);
  move(outer.topLeft());
}

}  // namespace orvane::win
