// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "desktop/masked_edit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStringView>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "desktop/error_box.h"
#include "desktop/form_style.h"
#include "form/form.h"

namespace orvane::win {
namespace {

KeyMods ModsOf(const QKeyEvent& key) {
  const Qt::KeyboardModifiers mods = Modifiers(key);
  return {(mods & Qt::ShiftModifier) != 0, (mods & Qt::ControlModifier) != 0,
          (mods & (Qt::AltModifier | Qt::MetaModifier)) != 0};
}

// The field's name of a Qt key that types no character.
std::optional<Key> KeyOf(const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Left:
      return Key::Left;
    case Qt::Key_Right:
      return Key::Right;
    case Qt::Key_Up:
      return Key::Up;
    case Qt::Key_Down:
      return Key::Down;
    case Qt::Key_Home:
      return Key::Home;
    case Qt::Key_End:
      return Key::End;
    case Qt::Key_Insert:
      return Key::Insert;
    case Qt::Key_Delete:
      return Key::Delete;
    case Qt::Key_Backspace:
      return Key::Backspace;
    case Qt::Key_Escape:
      return Key::Escape;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return Key::Enter;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return Key::Tab;
    default:
      return std::nullopt;
  }
}

// The characters a key types. With Ctrl held Qt gives a letter key's control
// character or nothing as its text: the letter itself, for the field.
QList<uint> TypedBy(const QKeyEvent& key) {
  if ((Modifiers(key) & Qt::ControlModifier) && key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z)
    return {uint('A' + (key.key() - Qt::Key_A))};
  return key.text().toUcs4();
}

// The widget of the top-level `window` that a mouse press at `pos` gives the
// focus to, picked as Qt picks it: the innermost enabled widget under the
// pointer that takes the focus by a click (or its focus proxy). Null when the
// press moves no focus.
QWidget* ClickFocusTarget(QWidget* window, QPoint pos) {
  QWidget* w = window->childAt(pos);
  if (w == nullptr)
    w = window;
  for (; w != nullptr; w = w->parentWidget()) {
    QWidget* proxy = w;
    while (proxy->focusProxy() != nullptr)
      proxy = proxy->focusProxy();
    if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) &&
        (proxy->focusPolicy() & Qt::ClickFocus)) {
      return proxy;
    }
    if (w->isWindow() || proxy->hasFocus())
      return nullptr;
  }
  return nullptr;
}

}  // namespace

TMaskEdit::TMaskEdit(const QString& editMask, char dateSeparator, QWidget* parent)
    : TMaskEdit(MaskModel(editMask.toStdString(), dateSeparator), parent) {}

TMaskEdit::TMaskEdit(MaskModel model, QWidget* parent)
    : QLineEdit(parent), model_(std::move(model)) {
  // Every key, click and drop goes to the model or nowhere: no input
  // methods, no drag and drop, no context menu with its own paste.
  setMaxLength(model_.Size());
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setAcceptDrops(false);
  setDragEnabled(false);
  setContextMenuPolicy(Qt::NoContextMenu);
  ShowModel();
}

QFont TMaskEdit::CellFont(const QFont& font) {
  QFont spaced = font;
  const int spacing = std::max(1, qRound(FormTextHeight(font) / double(kDesignedTextHeight)));
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  // Glyphs on whole pixels: a small separator such as "." is then a solid
  // dot rather than a faint blur between the blanks.
  spaced.setHintingPreference(QFont::PreferFullHinting);
  return spaced;
}

TMaskEdit::~TMaskEdit() {
  if (filtering_ && qApp != nullptr)
    qApp->removeEventFilter(this);
}

void TMaskEdit::SetStartText(std::string_view text) {
  model_.SetText(text);
  ShowModel();
}

bool TMaskEdit::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // Keys the field uses are not taken as shortcuts of the window; the line
    // edit's own shortcuts (undo, select all, cut and paste) do not exist.
    bool keep = false;
    Guarded([&] { keep = KeepsKey(*static_cast<QKeyEvent*>(event)); });
    event->setAccepted(keep);
    return true;
  }
  return QLineEdit::event(event);
}

bool TMaskEdit::KeepsKey(const QKeyEvent& key) const {
  const KeyMods mods = ModsOf(key);
  if (const std::optional<Key> named = KeyOf(key))
    return model_.Keeps(*named, mods);
  const QList<uint> typed = TypedBy(key);
  return !typed.isEmpty() && MaskModel::KeepsChar(char32_t(typed.front()), mods);
}

void TMaskEdit::keyPressEvent(QKeyEvent* event) {
  bool used = true;
  Guarded([&] {
    used = HandleKey(*event);
    ShowModel();
  });
  event->setAccepted(used);
}

bool TMaskEdit::HandleKey(const QKeyEvent& key) {
  const KeyMods mods = ModsOf(key);
  if (const std::optional<Key> named = KeyOf(key)) {
    // A failed validation by Enter ends the key here, its error shown.
    KeyOutcome outcome = KeyOutcome::Handled;
    if (*named == Key::Enter) {
      Validating([&] { outcome = model_.Press(*named, mods); });
    } else {
      outcome = model_.Press(*named, mods);
    }
    if (outcome == KeyOutcome::Copy) {
      const std::string copied = model_.CopyText();
      if (!copied.empty()) {
        QGuiApplication::clipboard()->setText(
            QString::fromLatin1(copied.data(), static_cast<qsizetype>(copied.size())));
      }
      return true;
    }
    if (outcome == KeyOutcome::Paste) {
      const QString pasted = QGuiApplication::clipboard()->text();
      const QStringView view(pasted);
      outcome =
          model_.Paste(std::u16string_view(view.utf16(), static_cast<std::size_t>(view.size())));
    }
    return Finish(outcome);
  }
  const QList<uint> typed = TypedBy(key);
  if (typed.isEmpty())
    return false;
  bool used = false;
  for (const uint c : typed)
    used = Finish(model_.Type(char32_t(c), mods)) || used;
  return used;
}

bool TMaskEdit::Finish(KeyOutcome outcome) {
  // One limiter for every field: a flood of rejected keys beeps now and then.
  static form::BeepLimiter beeps;
  if (outcome == KeyOutcome::Beep && beeps.Sound(std::chrono::steady_clock::now()))
    QApplication::beep();
  return outcome != KeyOutcome::PassOn;
}

template <class Body>
bool TMaskEdit::Validating(Body body) {
  bool passed = false;
  Guarded([&] {
    try {
      body();
      passed = true;
    } catch (const EDBEditError&) {
      // The caret is on the first unfilled required cell: show it, beep, and
      // let the error box tell why. The focus comes back to this field.
      ShowModel();
      QApplication::beep();
      refocusing_ = true;
      throw;
    }
  });
  // An error box that never took the focus away gives none back.
  if (!passed && hasFocus())
    refocusing_ = false;
  ShowModel();
  return passed;
}

bool TMaskEdit::ValidateAsLeaving() {
  return !hasFocus() || Validating([this] { model_.Validate(); });
}

bool TMaskEdit::focusNextPrevChild(bool next) {
  // Tab and Shift+Tab: a changed field that fails keeps the focus.
  if (hasFocus() && !Validating([this] { model_.Validate(); }))
    return true;
  return QLineEdit::focusNextPrevChild(next);
}

bool TMaskEdit::eventFilter(QObject* watched, QEvent* event) {
  // Installed while the field has the focus. A mouse press reaches the window
  // before Qt moves the focus to the control under the pointer; a changed
  // field validates first, and on failure the press is dropped, so that the
  // focus stays and the control is not clicked.
  bool swallow = false;
  Guarded([&] {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) {
      return;
    }
    QWidget* top = window();
    if (watched != top->windowHandle() || !hasFocus() || !model_.Changed())
      return;
    const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
    QWidget* target = ClickFocusTarget(top, pos);
    if (target != nullptr && target != this) {
      swallow = !Validating([this] { model_.Validate(); });
    }
  });
  return swallow || QLineEdit::eventFilter(watched, event);
}

void TMaskEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  Guarded([&] {
    if (refocusing_) {
      refocusing_ = false;
      model_.FocusIn(FocusReason::Restored);
    } else {
      switch (event->reason()) {
        case Qt::TabFocusReason:
          model_.FocusIn(FocusReason::Tab);
          break;
        case Qt::BacktabFocusReason:
          model_.FocusIn(FocusReason::Backtab);
          break;
        case Qt::MouseFocusReason:
          model_.FocusIn(FocusReason::Mouse);
          break;
        case Qt::PopupFocusReason:
          // A popup closed: the focus was never away from the window.
          model_.FocusIn(FocusReason::Restored);
          break;
        default:
          model_.FocusIn(FocusReason::Other);
          break;
      }
    }
    if (!filtering_) {
      qApp->installEventFilter(this);
      filtering_ = true;
    }
    ShowModel();
  });
}

void TMaskEdit::focusOutEvent(QFocusEvent* event) {
  Guarded([&] {
    if (filtering_) {
      qApp->removeEventFilter(this);
      filtering_ = false;
    }
  });
  QLineEdit::focusOutEvent(event);
}

void TMaskEdit::inputMethodEvent(QInputMethodEvent* event) {
  event->ignore();
}

void TMaskEdit::mousePressEvent(QMouseEvent* event) {
  Guarded([&] {
    press_cell_ = cursorPositionAt(event->position().toPoint());
    model_.ClickCell(press_cell_);
    ShowModel();
  });
  event->accept();
}

void TMaskEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  mousePressEvent(event);
}

void TMaskEdit::mouseMoveEvent(QMouseEvent* event) {
  Guarded([&] {
    if (!(event->buttons() & Qt::LeftButton))
      return;
    model_.SelectCells(press_cell_, cursorPositionAt(event->position().toPoint()));
    ShowModel();
  });
  event->accept();
}

void TMaskEdit::mouseReleaseEvent(QMouseEvent* event) {
  // Nothing: no selection clipboard, no middle-button paste.
  event->accept();
}

void TMaskEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  const std::string shown = model_.Display();
  const QString text = QString::fromLatin1(shown.data(), static_cast<qsizetype>(shown.size()));
  const QFont& current = font();
  if (separators_.text != text || separators_.font != current) {
    // Measured once for each text and font, not at every paint (the caret
    // blinks): the text's width and where each separator cell starts.
    const QFontMetrics fm(current);
    separators_.text = text;
    separators_.font = current;
    separators_.width = fm.horizontalAdvance(text);
    separators_.cells.clear();
    for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
      if (shown[static_cast<std::size_t>(i)] == model_.Separator())
        separators_.cells.push_back({i, fm.horizontalAdvance(text.left(i))});
    }
    // A bold face's strokes are about half a stroke heavier than the
    // regular's: one pixel up to twice the design's text height.
    separators_.strokes =
        std::max(1, qRound(FormTextHeight(current) / double(2 * kDesignedTextHeight)));
  }
  if (separators_.cells.empty())
    return;
  // Where the line edit puts its text: inside its contents and text margins,
  // two pixels in, vertically centred; all of it shows, since the field is
  // as wide as its cells.
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  const QRect r = style()
                      ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                      .marginsRemoved(textMargins());
  if (separators_.width > r.width() - 2 * 2)
    return;  // scrolled within a field too narrow for it: the cells stand elsewhere
  const QFontMetrics fm = fontMetrics();
  const int baseline = r.y() + (r.height() - fm.height() + 1) / 2 + fm.ascent();
  const int left = r.x() + 2;
  // The separator drawn again a pixel or more to the right of where the
  // line edit drew it, which makes its strokes heavier without a bold face of
  // the font to load.
  QPainter painter(this);
  // The highlight as the line edit draws it: the caret cell is selected too.
  const int sel_start = hasSelectedText() ? selectionStart() : -1;
  const int sel_end = hasSelectedText() ? selectionEnd() : -1;
  for (const auto& [i, x] : separators_.cells) {
    const bool selected = i >= sel_start && i < sel_end;
    painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QString cell = text.mid(i, 1);
    for (int d = 1; d <= separators_.strokes; ++d)
      painter.drawText(QPoint(left + x + d, baseline), cell);
  }
}

int TMaskEdit::CaretPosition() const {
  return model_.SelLength() <= 1 ? model_.SelStart() : model_.CursorPosition();
}

std::pair<int, int> TMaskEdit::CellSelection() const {
  if (model_.SelLength() <= 1)
    return {-1, -1};
  return {model_.SelStart(), model_.SelStart() + model_.SelLength()};
}

namespace {

// The text interface of a masked field for screen readers.
class MaskEditAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit MaskEditAccessible(TMaskEdit* field)
      : QAccessibleWidget(field, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface)
      return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value)
      return Field()->text();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.selectableText = true;
    return s;
  }

  void selection(int index, int* start, int* end) const override {
    const auto [from, to] = Field()->CellSelection();
    *start = index == 0 ? from : 0;
    *end = index == 0 ? to : 0;
    if (index != 0 || from < 0)
      *start = *end = 0;
  }
  int selectionCount() const override { return Field()->CellSelection().first < 0 ? 0 : 1; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return Field()->CaretPosition(); }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override {
    return Field()->text().mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(Field()->text().size()); }
  QRect characterRect(int offset) const override {
    const TMaskEdit* f = Field();
    const QFontMetrics fm = f->fontMetrics();
    const QString shown = f->text();
    const int x = f->contentsRect().x() + f->textMargins().left() + 2 +
                  fm.horizontalAdvance(shown.left(offset));
    const QRect cell(x, (f->height() - fm.height()) / 2, fm.horizontalAdvance(shown.mid(offset, 1)),
                     fm.height());
    return QRect(f->mapToGlobal(cell.topLeft()), cell.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Field()->cursorPositionAt(Field()->mapFromGlobal(point));
  }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

 private:
  TMaskEdit* Field() const { return static_cast<TMaskEdit*>(widget()); }
};

}  // namespace

QAccessibleInterface* TMaskEdit::Accessible(TMaskEdit* field) {
  return new MaskEditAccessible(field);
}

void TMaskEdit::ShowModel() {
  const std::string shown = model_.Display();
  const QString text = QString::fromLatin1(shown.data(), static_cast<qsizetype>(shown.size()));
  if (QLineEdit::text() != text)
    QLineEdit::setText(text);
  if (model_.SelLength() == 0) {
    setCursorPosition(model_.CursorPosition());
  } else {
    setSelection(model_.SelectionAnchor(), model_.CursorPosition() - model_.SelectionAnchor());
  }
  // The line edit tells its own cursor, behind the highlighted cell; the
  // caret is the cell itself.
  if (CaretPosition() != told_caret_ && QAccessible::isActive()) {
    told_caret_ = CaretPosition();
    QAccessibleTextCursorEvent moved(this, told_caret_);
    QAccessible::updateAccessibility(&moved);
  }
}

}  // namespace orvane::win
