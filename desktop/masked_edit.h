// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The masked entry field: a line edit that shows a `MaskModel` and hands it
// every key, click and focus change.
//
// The widget keeps no cells and does no parsing of its own. After each key it
// shows the model: the cells as text, the caret cell as a one-character
// selection, the end position as a plain cursor. To a screen reader the caret
// cell is the caret (see `Accessible`). A key that the model rejects
// beeps; one that it passes on (Enter or Escape in an unchanged field) goes on
// to the window.
//
// A changed field is validated when the focus is about to move from it to
// another control of its window, by Tab, Shift+Tab or a mouse click, and when
// Enter is pressed in it. When that fails the focus stays (the move does not
// happen), the caret goes to the first unfilled required cell, the system
// beeps and the error box shows `EDBEditError`. A move of the focus to another
// window validates nothing.
#pragma once

#include <QFont>
#include <QLineEdit>
#include <QString>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "form/mask_model.h"

class QAccessibleInterface;
class QEvent;
class QFocusEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;

namespace orvane::win {

class TMaskEdit : public QLineEdit {
  Q_OBJECT
 public:
  // A field of the cells of `editMask` (such as "!99/99/0000;1;_"), showing
  // `dateSeparator` in its separator cells. Throws `Exception` for a mask
  // that the model does not know.
  TMaskEdit(const QString& editMask, char dateSeparator, QWidget* parent = nullptr);
  // A field showing `model`.
  explicit TMaskEdit(MaskModel model, QWidget* parent = nullptr);
  ~TMaskEdit() override;

  // `font` with its characters spaced one pixel (at the design's text
  // height) apart, so that every cell shows on its own: blanks do not run
  // into one line, and a low separator such as "." stands out between them.
  static QFont CellFont(const QFont& font);

  // The text value, read by the Update command.
  std::string Text() const { return model_.Text(); }

  // Lays the start text into the cells without validation.
  void SetStartText(std::string_view text);

  // Where the caret stands, as a text cursor between characters: before the
  // caret cell, or at the end position. A selection of two or more cells is
  // `CellSelection`: start and end; else both -1.
  int CaretPosition() const;
  std::pair<int, int> CellSelection() const;

  // The field as a screen reader reads it: its text, and its caret as a caret
  // rather than the highlighted cell as a selection.
  static QAccessibleInterface* Accessible(TMaskEdit* field);

  // The validation that leaving the field runs, for a command that reads
  // the field while it keeps the focus (Alt+U): a changed field that fails
  // keeps the focus, shows the caret on its first unfilled required cell,
  // beeps and shows the error box. Returns whether it passed; a field
  // without the focus always passes.
  bool ValidateAsLeaving();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // Draws the separator cells once more, heavier, so that a small
  // separator such as "." stands out between the blanks.
  void paintEvent(QPaintEvent* event) override;

 private:
  // Hands a key to the model; returns false when the key goes on to the
  // window.
  bool HandleKey(const QKeyEvent& key);
  // Whether the field wants `key` for itself rather than as a shortcut.
  bool KeepsKey(const QKeyEvent& key) const;
  // Beeps for a rejected key; tells whether the key was used.
  static bool Finish(KeyOutcome outcome);
  // Runs a validation of the model (before the focus leaves, or Enter); on
  // failure shows the caret, beeps and shows the error box. Returns whether
  // it passed.
  template <class Body>
  bool Validating(Body body);
  // Shows the model's cells and highlight.
  void ShowModel();

  MaskModel model_;
  int press_cell_ = 0;       // where the mouse button went down
  bool refocusing_ = false;  // the focus comes back after a failed validation
  bool filtering_ = false;   // watching the window's mouse presses
  int told_caret_ = -1;      // the caret position last told to screen readers
  // The separator cells of the text last painted, in the font it was
  // painted in: where each starts from the text's left edge.
  struct SeparatorCells {
    QString text;
    QFont font;
    int width = 0;                           // of the whole text
    int strokes = 1;                         // how many pixels to the right the cell is drawn again
    std::vector<std::pair<int, int>> cells;  // cell index, offset
  } separators_;
};

}  // namespace orvane::win
