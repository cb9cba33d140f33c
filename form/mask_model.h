// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The model of a masked entry field: its cells, its caret, and what every key
// does to them. Standard C++ only; the Qt widget `TMaskEdit` hands each key to
// this model and shows the result.
//
// CELLS
//
// An edit mask such as "!99/99/0000;1;_" has three parts separated by ";":
//
//   - the layout, one cell per character: "9" a digit cell that may stay
//     unfilled, "0" a required digit cell, "/" a separator cell; a leading "!"
//     is no cell (see TEXT VALUE);
//   - the literal flag: "1" when the separator cells belong to the text value,
//     "0" when they do not;
//   - the blank: the character that an unfilled cell shows ("_").
//
// A digit cell holds a digit or is unfilled. A separator cell always shows the
// date separator that the model was made with, and nothing can change it. The
// field holds exactly as many characters as it has cells: typing overwrites,
// nothing is ever inserted or shifted.
//
// CARET AND SELECTION
//
// Positions lie between cells, 0 to N for a field of N cells. The caret is one
// highlighted cell, the cell that the next digit replaces; behind the last
// cell lies the end position, shown as a plain text cursor with nothing
// highlighted. Two or more highlighted cells are a selection. One highlighted
// cell is always the caret: there is no one-cell selection apart from it.
//
// `SelStart()` and `SelLength()` say what is highlighted (caret cell: length
// 1; end position: length 0); `SelectionAnchor()` and `CursorPosition()` say
// the same as the fixed end and the moving end, the form a text box wants.
//
// CHANGED, VALIDATION, ESCAPE
//
// Every key that writes into the field makes it changed, and it stays changed
// until Escape puts back the content it had when it last received the focus
// (or was last pasted into). Validation of a changed field fails when any
// required cell is unfilled; an unchanged field always passes.
//
// TEXT VALUE
//
// With the literal flag "1" the text is every cell, separators included, an
// unfilled cell giving a space. With "0" the separator cells are left out, the
// unfilled cells at the end (at the front, with a leading "!") are dropped and
// any other unfilled cell gives a space.
//
// Example (a date field with "/" as separator):
//   MaskModel birth("!99/99/0000;1;_", '/');
//   birth.SetText("  /  /    ");
//   birth.Display();        // "__/__/____"
//   birth.FocusIn(FocusReason::Tab);
//   birth.TypeChar(U'1');   // Handled: the selection is cleared, "1_/__/____"
//   birth.TypeChar(U'/');   // Handled: the caret jumps to the month cells
//   birth.TypeChar(U'5');   // Handled: "1_/5_/____"
//   birth.Text();           // "1 /5 /    "
//   birth.Validate();       // throws EDBEditError: the year is unfilled
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "reckoning/conversions.h"
#include "reckoning/exceptions.h"

namespace orvane {

// A changed masked entry field with an unfilled required cell.
class EDBEditError : public Exception {
 public:
  // Always the one message: "Invalid input value.  Use escape key to abandon
  // changes" (two spaces after the first full stop).
  EDBEditError();
  const char* ClassName() const noexcept override { return "EDBEditError"; }
};

// What became of a key.
enum class KeyOutcome {
  Handled,  // the field took the key (it may have changed nothing)
  Beep,     // the field rejected the key: the system beeps
  PassOn,   // the field does not use the key: it goes on to the window
  Copy,     // Ctrl+Insert: the front end puts `CopyText()`, if any, on the clipboard
  Paste,    // Shift+Insert: the front end hands the clipboard's text to `Paste`
};

// The keys other than characters that a field is given. A front end
// translates its own key events into these and `KeyMods`; the field decides
// what each does.
enum class Key { Left, Right, Up, Down, Home, End, Insert, Delete, Backspace, Escape, Enter, Tab };

// The modifiers held with a key. `alt` stands for Alt and for Super (Meta):
// a key with either held is a shortcut of the window, never the field's.
struct KeyMods {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// How the field received the focus.
enum class FocusReason {
  Tab,       // by Tab
  Backtab,   // by Shift+Tab
  Other,     // from the window, or set by the program
  Mouse,     // by a click into the field; `ClickCell` follows
  Restored,  // put back after a failed validation
};

// The mask and start text of a date field for a regional order of day, month
// and year. Month first and day first: two cells, two cells, four year cells
// ("!99/99/0000;1;_"). Year first: the four year cells first, then month and
// day ("0000/99/99;1;_"), so that any year can be typed. Either way the year
// cells are the required ones.
// Example:
//   DateFieldFor(DateOrder::YearMonthDay).edit_mask   // "0000/99/99;1;_"
//   DateFieldFor(DateOrder::DayMonthYear).start_text  // "  /  /    "
struct DateField {
  std::string_view edit_mask;
  std::string_view start_text;
};
DateField DateFieldFor(DateOrder order);

class MaskModel {
 public:
  // ---------------------------------------------------------------------
  // CONSTRUCTION
  // ---------------------------------------------------------------------

  // A field of the cells that `edit_mask` lays out, every digit cell
  // unfilled, the caret on the first cell, unchanged. Throws `Exception` for a
  // mask that is not of the form described above.
  // Preconditions: `date_separator` is no digit and not the mask's blank.
  // Example:
  //   MaskModel("999;0;_", '/').Display();          // "___"
  //   MaskModel("!99/99/0000;1;_", '.').Display();  // "__.__.____"
  MaskModel(std::string_view edit_mask, char date_separator);

  // Lays `text` into the cells without any check: with the literal flag "1"
  // one character per cell, with "0" one per digit cell (from the last digit
  // cell backwards with a leading "!"). In a digit cell a digit fills it and
  // anything else (a space) leaves it unfilled; separator cells keep their
  // separator; cells beyond the text are unfilled. The result is also the
  // content that Escape returns to; neither the caret nor the changed state
  // is touched. Used for the start texts.
  // Example:
  //   date.SetText("  /  /    ");  // Display() "__/__/____", whatever separator
  //   number.SetText("0");         // Display() "0__"
  void SetText(std::string_view text);

  // The character that the separator cells show.
  char Separator() const { return separator_; }

  // The number of cells; also the end position.
  int Size() const { return static_cast<int>(cells_.size()); }

  // ---------------------------------------------------------------------
  // WHAT THE FIELD SHOWS
  // ---------------------------------------------------------------------

  // The cells as shown: a digit, the blank for an unfilled cell, the date
  // separator in separator cells.
  std::string Display() const;

  // The text value (see TEXT VALUE above). Reading it changes nothing.
  // Example:
  //   date "_1/05/1990"  -> " 1/05/1990"
  //   date "__/__/____"  -> "  /  /    "
  //   number "_12"       -> " 12"
  //   number "1__"       -> "1"
  //   number "___"       -> ""
  std::string Text() const;

  // Whether a key has written into the field since it was last restored.
  bool Changed() const { return changed_; }

  // The highlighted cells: start and count (caret cell: 1; end position: 0).
  int SelStart() const;
  int SelLength() const;

  // The fixed and the moving end of the highlight. Equal at the end position;
  // for the caret cell p they are p and p + 1.
  int SelectionAnchor() const;
  int CursorPosition() const;

  // ---------------------------------------------------------------------
  // KEYS
  // ---------------------------------------------------------------------

  // A typed character (anything but Escape, Enter and Backspace; Ctrl+letter
  // arrives as its control character, Ctrl+C as U+0003):
  //   1. a selection has its digit cells cleared, and the caret goes to the
  //      first digit cell at or after its start, whatever the character;
  //   2. on a digit cell a digit fills it, and the caret moves to the next
  //      digit cell or to the end position;
  //   3. on a digit cell the date separator moves the caret to the first cell
  //      after the next separator cell and writes nothing; with no separator
  //      cell to the right it is rejected. When the key before was a digit
  //      that filled the last cell of its group, so that the caret passed
  //      the separator cell by itself, the separator is that same move: it is
  //      absorbed, and the caret stays (a date typed as it is written,
  //      "12/25/1990", lands in its groups);
  //   4. on a digit cell anything else is rejected: Beep;
  //   5. on a separator cell any character moves the caret to the next digit
  //      cell and is entered nowhere; at the end position it is ignored.
  // Example (an empty date field, all selected):
  //   TypeChar(U'1');  // Handled, "1_/__/____", caret on cell 1
  //   TypeChar(U'x');  // Beep, nothing changes
  //   TypeChar(U'/');  // Handled, caret on cell 3
  //   TypeChar(U'2');  // Handled, "1_/2_/____", caret on cell 4
  //   TypeChar(U'5');  // Handled, "1_/25/____", caret on cell 6
  //   TypeChar(U'/');  // Handled, absorbed: the caret stays on cell 6
  KeyOutcome TypeChar(char32_t c);

  // A key with its modifiers, as a front end receives it:
  //   - with Alt (or Super) held, and Tab in any case: PassOn;
  //   - Left, Right, Home, End: as below, Shift selecting;
  //   - Up and Down: Handled, nothing happens (and nothing in the window);
  //   - Delete (Shift+Delete too: there is no cut), Backspace: as below;
  //   - Insert: Ctrl+Insert gives Copy, Shift+Insert gives Paste, plain
  //     Insert nothing (the field always overwrites);
  //   - Escape, Enter: as below (Enter may throw `EDBEditError`).
  KeyOutcome Press(Key key, KeyMods mods);

  // A key that types the character `c`. With Alt (or Super) held: PassOn.
  // With Ctrl held a letter types its control character (Ctrl+C is U+0003),
  // which the field rejects, so Ctrl+C, Ctrl+V and Ctrl+X are no clipboard
  // commands; Ctrl with anything else is PassOn. Otherwise `TypeChar`.
  KeyOutcome Type(char32_t c, KeyMods mods);

  // Whether the field uses `key` itself, so that it is no shortcut of the
  // window: Enter and Escape only while the field is changed; Tab and
  // anything with Alt never; the rest always.
  bool Keeps(Key key, KeyMods mods) const;
  // The same for a key that types `c`.
  static bool KeepsChar(char32_t c, KeyMods mods);

  // Left and Right move the caret to the previous or next digit cell, passing
  // over separator cells; Left on the first digit cell stays, Right on the
  // last goes to the end position. On a selection they only cancel it: Left
  // leaves the caret on its first cell, Right on its last cell. Home puts the
  // caret on the first cell, End at the end position. With `shift` the four
  // move the moving end of the highlight one cell (or to either end) as in an
  // ordinary text box, the caret cell counting as highlighted. Always Handled.
  // Example (caret on cell 4 of a date field):
  //   Left(false);  // caret on cell 3
  //   Left(false);  // caret on cell 1, passing the separator
  //   Right(true);  // cells 1 and 2 selected
  KeyOutcome Left(bool shift);
  KeyOutcome Right(bool shift);
  KeyOutcome Home(bool shift);
  KeyOutcome End(bool shift);

  // Clears the caret cell, or every digit cell of a selection, and moves
  // nothing. At the end position and on a separator cell it clears nothing.
  // Always Handled.
  KeyOutcome Delete();

  // Moves the caret to the previous digit cell and clears it; where there is
  // none it does nothing. On a selection it acts as `Delete`. Always Handled.
  // Example: "12/05/____" with the caret on cell 6: Backspace() gives
  // "12/0_/____" with the caret on cell 4.
  KeyOutcome Backspace();

  // In a changed field: puts back the content to return to, the field is
  // unchanged and the caret is on the first cell; Handled. In an unchanged
  // field: PassOn.
  KeyOutcome Escape();

  // In a changed field: `Validate` (which may throw `EDBEditError`), and the
  // key goes no further; Handled. In an unchanged field: PassOn.
  KeyOutcome Enter();

  // ---------------------------------------------------------------------
  // CLIPBOARD
  // ---------------------------------------------------------------------

  // The highlighted cells as shown, blanks and separators included; the caret
  // cell counts as highlighted. Empty at the end position.
  // Example: "12/05/1990" all selected -> "12/05/1990"; caret on cell 2 -> "/".
  std::string CopyText() const;

  // Shift+Insert. The highlighted cells (the caret cell counts) are cleared,
  // then `text` is written cell by cell from the start of the highlight: a
  // digit cell takes the next character if it is a digit, else it stays
  // unfilled; a separator cell uses up the next character only if that is the
  // date separator. Writing stops at the end of `text` or of the field, and
  // the caret goes to the cell after the last cell written. The pasted
  // content becomes the content that Escape returns to, and the field becomes
  // changed, so that a pasted incomplete year is validated like a typed one.
  // At the end position nothing is highlighted and nothing happens. Reads at
  // most one character of `text` per cell, however long `text` is. The UTF-16
  // form takes a surrogate pair as one character. Always Handled.
  // Example (an empty date field, all selected):
  //   Paste(U"12051990");  // "12/05/1990", caret at the end position
  //   Paste(U"12");        // "12/__/____", caret on cell 2 (the separator)
  KeyOutcome Paste(std::u32string_view text);
  KeyOutcome Paste(std::u16string_view text);

  // ---------------------------------------------------------------------
  // FOCUS AND MOUSE
  // ---------------------------------------------------------------------

  // The field receives the focus. Tab, Backtab and Other select every cell;
  // those and Mouse make the present content the one that Escape returns to;
  // Restored does neither.
  void FocusIn(FocusReason reason);

  // A click at position `cell` (clamped to 0..N): the caret is that cell, or
  // the end position for N.
  void ClickCell(int cell);

  // A drag from position `anchor` to position `cursor` (each clamped to
  // 0..N). Less than two cells apart gives the caret on the lower one.
  void SelectCells(int anchor, int cursor);

  // ---------------------------------------------------------------------
  // VALIDATION
  // ---------------------------------------------------------------------

  // Passes when the field is unchanged or no required cell is unfilled. Else
  // puts the caret on the leftmost unfilled required cell and throws
  // `EDBEditError`; the content and the changed state stay.
  // Example: "__/__/1990" passes; "12/05/19__" fails with the caret on cell 8.
  void Validate();

 private:
  enum class CellKind { OptionalDigit, RequiredDigit, Separator };
  struct Cell {
    CellKind kind;
    char digit;  // '0' to '9', or kUnfilled; unused in a separator cell
  };
  static constexpr char kUnfilled = 0;

  bool IsDigitCell(int i) const { return cells_[i].kind != CellKind::Separator; }
  // The first digit cell at or after `from`, or N.
  int DigitAtOrAfter(int from) const;
  // The last digit cell before `before`, or -1.
  int DigitBefore(int before) const;
  // Whether two or more cells are highlighted.
  bool HasSelection() const;
  int SelEnd() const { return SelStart() + SelLength(); }
  void SetCaret(int position);
  void ClearDigitCells(int from, int to);
  // Moves the moving end of the highlight to `target(cursor)`.
  template <class Target>
  void ExtendSelection(bool leftward, Target target);
  template <class NextChar>
  KeyOutcome PasteFrom(NextChar next_char);

  std::vector<Cell> cells_;
  std::vector<Cell> restore_;  // the content that Escape returns to
  char separator_;
  char blank_;
  bool literals_in_text_;
  bool trim_front_;
  int anchor_ = 0;  // with cursor_: a selection, or both the caret position
  int cursor_ = 0;
  bool changed_ = false;
  // The last key was a digit after which the caret passed a separator cell.
  bool moved_on_ = false;
};

}  // namespace orvane
