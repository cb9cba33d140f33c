#include "windows/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include "orvane_version.h"
#include "windows/about_box.h"
#include "windows/application.h"
#include "windows/error_box.h"
#include "windows/form_style.h"
#include "windows/masked_edit.h"
#include "windows/pictures.h"

namespace orvane::win {
namespace {

constexpr char kDateMask[] = "!99/99/0000;1;_";
constexpr char kNumberMask[] = "999;0;_";
constexpr char kEmptyDate[] = "  /  /    ";

// The designed outer frame of the window, in screen pixels.
constexpr QRect kOuterGeometry(221, 383, 311, 204);

// Places a control at its designed (scaled) rectangle, grown where its text
// needs more room in the font actually used, so that no text is clipped.
void Place(QWidget* w, int left, int top, int width, int height) {
  QRect r = ScaledRect(left, top, width, height);
  const QSize needed = w->sizeHint();
  if (qobject_cast<QLineEdit*>(w) == nullptr) {
    r.setWidth(std::max(r.width(), needed.width()));
  }
  r.setHeight(std::max(r.height(), needed.height()));
  w->setGeometry(r);
}

// An entry field is wide enough for its whole display.
void PlaceField(QLineEdit* w, int left, int top, int width, int height) {
  Place(w, left, top, width, height);
  const int frame = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
  const QMargins m = w->textMargins();
  // Two pixels of the control's own margin each side, and one for the cursor.
  const int needed =
      w->fontMetrics().horizontalAdvance(w->text()) + 2 * frame + m.left() + m.right() + 2 * 2 + 1;
  if (w->width() < needed)
    w->resize(needed, w->height());
}

QLabel* MakeLabel(QWidget* parent, const char* text, int left, int top, int width, int height) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setAutoFillBackground(true);  // opaque, in the window's colour
  label->setTextFormat(Qt::PlainText);
  Place(label, left, top, width, height);
  return label;
}

}  // namespace

void AnswerEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::MouseFocusReason && reason != Qt::ActiveWindowFocusReason &&
      reason != Qt::PopupFocusReason) {
    selectAll();
  }
}

TOrvaneFm::TOrvaneFm(const TFormatSettings& settings, const Clock& clock)
    : settings_(settings), clock_(clock) {
  setObjectName(QStringLiteral("OrvaneFm"));
  setWindowTitle(QStringLiteral("Orvane " ORVANE_VERSION));
  setFont(FormFont());
  QPalette face = palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);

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
  content_->setPalette(face);
  QWidget* const c = content_;

  // Created in stacking order: later controls lie above earlier ones.
  Label1 = MakeLabel(c, "Date Of  Birth", 8, 16, 64, 13);
  Label2 = MakeLabel(c, "Date Of Event", 8, 48, 68, 13);
  Label3 = MakeLabel(c, "Age at Event", 8, 80, 62, 13);
  Label4 = MakeLabel(c, "Calculate", 160, 8, 44, 13);  // covered by Panel1
  Label5 = MakeLabel(c, "Years", 80, 80, 27, 13);
  Label6 = MakeLabel(c, "Months", 80, 104, 35, 13);
  Label7 = MakeLabel(c, "Days", 80, 128, 24, 13);

  Panel1 = new QFrame(c);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setLineWidth(1);
  Panel1->setAutoFillBackground(true);
  Panel1->setGeometry(ScaledRect(152, 8, 97, 81));

  const char sep = settings_.DateSeparator;
  Birth = new TMaskEdit(QString::fromLatin1(kDateMask), sep, c);
  Event = new TMaskEdit(QString::fromLatin1(kDateMask), sep, c);
  Years = new TMaskEdit(QString::fromLatin1(kNumberMask), sep, c);
  Birth->SetStartText(kEmptyDate);
  Event->SetStartText(kEmptyDate);
  Years->SetStartText("0");
  PlaceField(Birth, 80, 8, 65, 21);
  PlaceField(Event, 80, 40, 65, 21);
  PlaceField(Years, 120, 72, 25, 21);

  BitBtn1 = new QPushButton(UpdateGlyph(true), QStringLiteral("&Update"), c);
  BitBtn1->setDefault(true);
  BitBtn1->setAutoDefault(true);
  BitBtn1->setIconSize(QSize(16, 16));
  Place(BitBtn1, 200, 144, 97, 25);

  Answer = new AnswerEdit(c);
  Place(Answer, 8, 144, 185, 21);

  RBage = new QRadioButton(QStringLiteral("Age at Event"), c);
  RbBirth = new QRadioButton(QStringLiteral("Birth Date"), c);
  RBEvent = new QRadioButton(QStringLiteral("Event Date"), c);
  for (QRadioButton* rb : {RBage, RbBirth, RBEvent})
    rb->setAutoFillBackground(true);
  Place(RBage, 160, 16, 81, 17);
  Place(RbBirth, 160, 40, 81, 17);
  Place(RBEvent, 160, 64, 81, 17);
  // The panel frames its radio buttons, also when they had to grow.
  QRect frame = Panel1->geometry();
  for (QRadioButton* rb : {RBage, RbBirth, RBEvent}) {
    frame.setRight(std::max(frame.right(), rb->geometry().right() + Scaled(2)));
  }
  Panel1->setGeometry(frame);

  Months = new TMaskEdit(QString::fromLatin1(kNumberMask), sep, c);
  Months->SetStartText("0");
  PlaceField(Months, 120, 96, 25, 21);
  Days = new TMaskEdit(QString::fromLatin1(kNumberMask), sep, c);
  Days->SetStartText("0");
  PlaceField(Days, 120, 120, 25, 21);

  AutoCopy = new QCheckBox(QStringLiteral("Auto Copy To Clipboard "), c);
  AutoCopy->setAutoFillBackground(true);
  Place(AutoCopy, 152, 104, 137, 17);

  Button1 = new QPushButton(QStringLiteral("About"), c);
  Button1->setAutoDefault(true);
  Place(Button1, 256, 8, 41, 25);
  CloseButton = new QPushButton(QStringLiteral("Close"), c);
  CloseButton->setAutoDefault(true);
  Place(CloseButton, 256, 40, 41, 25);

  // A screen reader announces each field by its label.
  Label1->setBuddy(Birth);
  Label2->setBuddy(Event);
  Label5->setBuddy(Years);
  Label6->setBuddy(Months);
  Label7->setBuddy(Days);
  Birth->setAccessibleName(QStringLiteral("Date of birth"));
  Event->setAccessibleName(QStringLiteral("Date of event"));
  Years->setAccessibleName(QStringLiteral("Age at event, years"));
  Months->setAccessibleName(QStringLiteral("Age at event, months"));
  Days->setAccessibleName(QStringLiteral("Age at event, days"));
  Answer->setAccessibleName(QStringLiteral("Answer"));

  // The content covers every control; beyond that the window scrolls.
  QRect covered;
  for (QObject* child : c->children()) {
    if (auto* w = qobject_cast<QWidget*>(child))
      covered |= w->geometry();
  }
  c->setMinimumSize(covered.right() + 1, covered.bottom() + 1);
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

std::vector<QWidget*> TOrvaneFm::TabOrder() const {
  return {Birth,   Event,   Years,    Months, Days,    BitBtn1,    RBage,
          RbBirth, RBEvent, AutoCopy, Answer, Button1, CloseButton};
}

bool TOrvaneFm::IsTabStop(QWidget* w) const {
  if (auto* rb = qobject_cast<QRadioButton*>(w))
    return rb->isChecked();
  return w->isEnabled() && w->isVisible();
}

void TOrvaneFm::MoveFocus(QWidget* from, bool forward, bool stops_only, Qt::FocusReason reason) {
  const std::vector<QWidget*> order = TabOrder();
  const auto n = static_cast<int>(order.size());
  int i = static_cast<int>(std::find(order.begin(), order.end(), from) - order.begin());
  if (i == n)
    i = forward ? n - 1 : 0;  // from outside the order: start at its ends
  for (int step = 1; step <= n; ++step) {
    QWidget* next = order[static_cast<std::size_t>(((i + (forward ? step : -step)) % n + n) % n)];
    if (!stops_only || IsTabStop(next)) {
      next->setFocus(reason);
      return;
    }
  }
}

bool TOrvaneFm::focusNextPrevChild(bool next) {
  // Tab and Shift+Tab: through the tab stops, wrapping; a radio button is a
  // stop only while it is checked.
  MoveFocus(QApplication::focusWidget(), next, true,
            next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

bool TOrvaneFm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* w = qobject_cast<QWidget*>(watched);
    const bool button = qobject_cast<QAbstractButton*>(watched) != nullptr;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    // Arrows on a radio button, the check box or a push button move the focus
    // to the next or previous control in tab order, stop or not.
    if (button && mods == Qt::NoModifier) {
      switch (key->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down:
          MoveFocus(w, true, false, Qt::TabFocusReason);
          return true;
        case Qt::Key_Left:
        case Qt::Key_Up:
          MoveFocus(w, false, false, Qt::TabFocusReason);
          return true;
        default:
          break;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TOrvaneFm::keyPressEvent(QKeyEvent* event) {
  // Enter that no control kept for itself presses the default button.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
    BitBtn1->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TOrvaneFm::BitBtn1Click() {
  Guarded([this] { RunUpdateCommand(*this, settings_, clock_); });
}

void TOrvaneFm::Button1Click() {
  Guarded([] {
    if (AboutBox)
      AboutBox->ShowBox();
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
  if (event->type() != QEvent::WindowStateChange || !AboutBox)
    return;
  // Minimising the main window minimises the whole program, the about box too.
  if (isMinimized()) {
    if (AboutBox->isVisible()) {
      about_hidden_with_main_ = true;
      AboutBox->hide();
    }
  } else if (about_hidden_with_main_) {
    about_hidden_with_main_ = false;
    AboutBox->show();
  }
}

bool TOrvaneFm::event(QEvent* event) {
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
  // area is what remains of it (all of it while no frame is known).
  const QSize frame = frameGeometry().size() - geometry().size();
  resize(kOuterGeometry.width() - frame.width(), kOuterGeometry.height() - frame.height());
  move(kOuterGeometry.topLeft());
}

// UpdateForm.

std::string TOrvaneFm::BirthText() {
  return Birth->Text();
}
std::string TOrvaneFm::EventText() {
  return Event->Text();
}
std::string TOrvaneFm::YearsText() {
  return Years->Text();
}
std::string TOrvaneFm::MonthsText() {
  return Months->Text();
}
std::string TOrvaneFm::DaysText() {
  return Days->Text();
}
bool TOrvaneFm::RBageChecked() {
  return RBage->isChecked();
}
bool TOrvaneFm::RbBirthChecked() {
  return RbBirth->isChecked();
}
bool TOrvaneFm::RBEventChecked() {
  return RBEvent->isChecked();
}
bool TOrvaneFm::AutoCopyChecked() {
  return AutoCopy->isChecked();
}

void TOrvaneFm::SetAnswerText(const std::string& text) {
  const QString value = QString::fromStdString(text);
  if (Answer->text() != value)
    Answer->setText(value);
}

void TOrvaneFm::SelectAllAnswer() {
  Answer->selectAll();
}

void TOrvaneFm::CopyAnswerSelection() {
  Answer->copy();
}

}  // namespace orvane::win
