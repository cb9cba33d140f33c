// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "form/mask_model.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace orvane {
namespace {

bool IsDigit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

// Goes through `unsigned char` because a plain `char` may be signed: a separator byte such as 0xB7
// must become 0xB7, not a huge sign-extended value that equals no typed character.
char32_t AsCodePoint(char c) {
  return static_cast<unsigned char>(c);
}

}  // namespace

// Only the year cells are required ("0"); day and month cells are optional ("9"). Flag 1 keeps the
// separators in the text, so `SetText` and `Text` work cell by cell and the leading "!" does not
// come into play.
DateField DateFieldFor(DateOrder order) {
  if (order == DateOrder::YearMonthDay)
    return {"0000/99/99;1;_", "    /  /  "};
  return {"!99/99/0000;1;_", "  /  /    "};
}

EDBEditError::EDBEditError()
    : Exception("Invalid input value.  Use escape key to abandon changes") {}

// Splits the mask at its first two semicolons into layout, flag and blank character. Whatever
// follows the second one must be exactly one character, so a third semicolon with more text is
// refused as well.
MaskModel::MaskModel(std::string_view edit_mask, char date_separator) : separator_(date_separator) {
  const auto bad_mask = [edit_mask] {
    return Exception("Invalid edit mask \"" + std::string(edit_mask) + "\"");
  };
  const std::size_t first = edit_mask.find(';');
  const std::size_t second =
      first == std::string_view::npos ? first : edit_mask.find(';', first + 1);
  if (second == std::string_view::npos)
    throw bad_mask();
  std::string_view layout = edit_mask.substr(0, first);
  const std::string_view flag = edit_mask.substr(first + 1, second - first - 1);
  const std::string_view blank = edit_mask.substr(second + 1);
  if ((flag != "0" && flag != "1") || blank.size() != 1)
    throw bad_mask();
  literals_in_text_ = flag == "1";
  blank_ = blank.front();

  // The "!" is taken off before the loop, which would otherwise refuse it as an unknown cell.
  trim_front_ = !layout.empty() && layout.front() == '!';
  if (trim_front_)
    layout.remove_prefix(1);
  if (layout.empty())
    throw bad_mask();
  // Each layout character makes one cell, so an index into `cells_` is also a position in
  // `Display`.
  for (const char c : layout) {
    switch (c) {
      case '9':
        cells_.push_back({CellKind::OptionalDigit, kUnfilled});
        break;
      case '0':
        cells_.push_back({CellKind::RequiredDigit, kUnfilled});
        break;
      case '/':
        cells_.push_back({CellKind::Separator, kUnfilled});
        break;
      default:
        throw bad_mask();
    }
  }
  restore_ = cells_;
}

// Replaces all digits and makes the new content what Escape returns to. The caret, the selection
// and `changed_` are left as they were.
void MaskModel::SetText(std::string_view text) {
  moved_on_ = false;
  const auto lay = [](Cell& cell, char c) {
    if (cell.kind != CellKind::Separator)
      cell.digit = IsDigit(c) ? c : kUnfilled;
  };
  // Clearing first leaves the cells beyond a short text unfilled.
  for (Cell& cell : cells_)
    cell.digit = kUnfilled;
  if (literals_in_text_) {
    // Text and cells are matched by position, and whatever stands at a separator cell is ignored:
    // "12-05-2024" and "12/05/2024" fill a date alike.
    for (std::size_t i = 0; i < cells_.size() && i < text.size(); ++i)
      lay(cells_[i], text[i]);
    restore_ = cells_;
    return;
  }
  std::vector<Cell*> digits;
  for (Cell& cell : cells_) {
    if (cell.kind != CellKind::Separator)
      digits.push_back(&cell);
  }
  const std::size_t n = std::min(digits.size(), text.size());
  // With a leading "!" the text stands for the last digit cells, as `Text`
  // drops unfilled cells at the front.
  const std::size_t offset = trim_front_ ? digits.size() - n : 0;
  // Under "!" a text that is too long loses its front: for three digit cells "1234" gives "234",
  // and "12" fills the last two. Without "!" these become "123" and the first two.
  const std::size_t skip = trim_front_ ? text.size() - n : 0;
  for (std::size_t i = 0; i < n; ++i)
    lay(*digits[offset + i], text[skip + i]);
  restore_ = cells_;
}

std::string MaskModel::Display() const {
  std::string shown;
  shown.reserve(cells_.size());
  for (const Cell& cell : cells_) {
    if (cell.kind == CellKind::Separator) {
      shown += separator_;
    } else {
      shown += cell.digit == kUnfilled ? blank_ : cell.digit;
    }
  }
  return shown;
}

// With literals the result has one character for each cell, spaces for unfilled ones. Without them
// only the spaces at one end go; a gap between digits stays, so 1, unfilled, 3 reads "1 3".
std::string MaskModel::Text() const {
  std::string text;
  if (literals_in_text_) {
    for (const Cell& cell : cells_) {
      if (cell.kind == CellKind::Separator) {
        text += separator_;
      } else {
        text += cell.digit == kUnfilled ? ' ' : cell.digit;
      }
    }
    return text;
  }
  for (const Cell& cell : cells_) {
    if (cell.kind != CellKind::Separator)
      text += cell.digit == kUnfilled ? ' ' : cell.digit;
  }
  // The spaces that stand for unfilled cells at the end (at the front with a
  // leading "!") are no part of the text.
  if (trim_front_) {
    // When all cells are unfilled the search finds nothing, and `min` turns that into erasing the
    // whole text.
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  } else {
    const std::size_t last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
  }
  return text;
}

int MaskModel::SelStart() const {
  return HasSelection() ? std::min(anchor_, cursor_) : cursor_;
}

// Without a selection the caret still covers the cell it stands on, hence 1; at the end of the
// field there is no cell to cover.
int MaskModel::SelLength() const {
  if (HasSelection())
    return std::abs(cursor_ - anchor_);
  return cursor_ < Size() ? 1 : 0;
}

int MaskModel::SelectionAnchor() const {
  return HasSelection() ? anchor_ : cursor_;
}

// The caret cell is reported as a highlight of one cell, from `cursor_` to the position after it.
int MaskModel::CursorPosition() const {
  if (HasSelection())
    return cursor_;
  return cursor_ < Size() ? cursor_ + 1 : cursor_;
}

KeyOutcome MaskModel::TypeChar(char32_t c) {
  // The caret passed a separator cell by itself after the last key: the
  // separator typed now, as a date is written, is that same move.
  const bool moved_on = std::exchange(moved_on_, false);
  // After "12" in a day-first date the caret has already moved to cell 3. Without this line a
  // typed separator would look for the next one and jump to cell 6, past the second group.
  if (moved_on && c == AsCodePoint(separator_))
    return KeyOutcome::Handled;
  // A character that ends in a beep has also cleared the selection by then, so `changed_` is set
  // here and not only when a digit is stored.
  if (HasSelection()) {
    // Step 1: whatever the character, the selection is cleared first.
    const int start = SelStart();
    ClearDigitCells(start, SelEnd());
    SetCaret(DigitAtOrAfter(start));
    changed_ = true;
  }
  const int p = cursor_;
  if (p == Size())
    return KeyOutcome::Handled;  // nothing is entered at the end
  if (!IsDigitCell(p)) {
    // Step 5: on a separator cell the character only moves the caret on.
    SetCaret(DigitAtOrAfter(p + 1));
    changed_ = true;
    return KeyOutcome::Handled;
  }
  if (IsDigit(c)) {
    cells_[p].digit = static_cast<char>(c);
    const int next = DigitAtOrAfter(p + 1);
    SetCaret(next);
    // Set only when the caret skipped a cell and did not reach the end. It holds for the next
    // typed character alone.
    moved_on_ = next < Size() && next > p + 1;
    changed_ = true;
    return KeyOutcome::Handled;
  }
  // Ends a group early: "1" and then the separator moves from cell 1 to cell 3 and leaves cell 1
  // unfilled. With no separator cell ahead, as in a number field, the key is rejected.
  if (c == AsCodePoint(separator_)) {
    for (int i = p + 1; i < Size(); ++i) {
      if (!IsDigitCell(i)) {
        SetCaret(i + 1);
        return KeyOutcome::Handled;
      }
    }
  }
  return KeyOutcome::Beep;
}

// Ctrl matters only for Insert; the moving keys look at Shift alone. Copy and Paste are only
// reported to the caller, which then uses `CopyText` and `Paste`.
KeyOutcome MaskModel::Press(Key key, KeyMods mods) {
  if (mods.alt)
    return KeyOutcome::PassOn;
  switch (key) {
    case Key::Left:
      return Left(mods.shift);
    case Key::Right:
      return Right(mods.shift);
    case Key::Home:
      return Home(mods.shift);
    case Key::End:
      return End(mods.shift);
    case Key::Up:
    case Key::Down:
      return KeyOutcome::Handled;
    case Key::Insert:
      if (mods.ctrl && !mods.shift)
        return KeyOutcome::Copy;
      if (mods.shift && !mods.ctrl)
        return KeyOutcome::Paste;
      return KeyOutcome::Handled;
    case Key::Delete:
      return Delete();
    case Key::Backspace:
      return Backspace();
    case Key::Escape:
      return Escape();
    case Key::Enter:
      return Enter();
    case Key::Tab:
      return KeyOutcome::PassOn;
  }
  return KeyOutcome::PassOn;
}

namespace {

// Maps a letter of either case to its control character, 1 to 26: both "c" and "C" give 3.
std::optional<char32_t> ControlCharacterOf(char32_t c) {
  if (c >= U'a' && c <= U'z')
    return c - U'a' + 1;
  if (c >= U'A' && c <= U'Z')
    return c - U'A' + 1;
  return std::nullopt;
}

}  // namespace

KeyOutcome MaskModel::Type(char32_t c, KeyMods mods) {
  if (mods.alt)
    return KeyOutcome::PassOn;
  if (mods.ctrl) {
    // Ctrl with a letter goes through `TypeChar` like any character that is no digit, so it clears
    // a selection too. Ctrl with anything else is passed on.
    const std::optional<char32_t> control = ControlCharacterOf(c);
    return control ? TypeChar(*control) : KeyOutcome::PassOn;
  }
  return TypeChar(c);
}

// Foretells, without changing anything, whether `Press` would use the key or pass it on. The two
// must be changed together.
bool MaskModel::Keeps(Key key, KeyMods mods) const {
  if (mods.alt || key == Key::Tab)
    return false;
  if (key == Key::Enter || key == Key::Escape)
    return changed_;
  return true;
}

bool MaskModel::KeepsChar(char32_t c, KeyMods mods) {
  if (mods.alt)
    return false;
  return !mods.ctrl || ControlCharacterOf(c).has_value();
}

KeyOutcome MaskModel::Left(bool shift) {
  moved_on_ = false;
  if (shift) {
    ExtendSelection(true, [](int cursor) { return cursor - 1; });
  } else if (HasSelection()) {
    // Left drops the selection onto its first cell and Right onto its last, without a further
    // step.
    SetCaret(SelStart());
  } else {
    const int previous = DigitBefore(cursor_);
    if (previous >= 0)
      SetCaret(previous);
  }
  return KeyOutcome::Handled;
}

KeyOutcome MaskModel::Right(bool shift) {
  moved_on_ = false;
  if (shift) {
    ExtendSelection(false, [](int cursor) { return cursor + 1; });
  } else if (HasSelection()) {
    SetCaret(SelEnd() - 1);
  } else if (cursor_ < Size()) {
    // From the last digit cell this goes to the end of the field, where typing enters nothing.
    SetCaret(DigitAtOrAfter(cursor_ + 1));
  }
  return KeyOutcome::Handled;
}

KeyOutcome MaskModel::Home(bool shift) {
  moved_on_ = false;
  if (shift) {
    ExtendSelection(true, [](int) { return 0; });
  } else {
    SetCaret(0);
  }
  return KeyOutcome::Handled;
}

KeyOutcome MaskModel::End(bool shift) {
  moved_on_ = false;
  if (shift) {
    const int n = Size();
    ExtendSelection(false, [n](int) { return n; });
  } else {
    SetCaret(Size());
  }
  return KeyOutcome::Handled;
}

// Digits behind the cleared cells do not move up, and neither caret nor selection moves.
KeyOutcome MaskModel::Delete() {
  moved_on_ = false;
  if (HasSelection()) {
    ClearDigitCells(SelStart(), SelEnd());
    changed_ = true;
  } else if (cursor_ < Size() && IsDigitCell(cursor_)) {
    cells_[cursor_].digit = kUnfilled;
    changed_ = true;
  }
  return KeyOutcome::Handled;
}

KeyOutcome MaskModel::Backspace() {
  moved_on_ = false;
  if (HasSelection())
    return Delete();
  // Steps over a separator: from cell 3 of a day-first date it clears cell 1 and puts the caret
  // there.
  const int previous = DigitBefore(cursor_);
  if (previous >= 0) {
    cells_[previous].digit = kUnfilled;
    SetCaret(previous);
    changed_ = true;
  }
  return KeyOutcome::Handled;
}

KeyOutcome MaskModel::Escape() {
  moved_on_ = false;
  if (!changed_)
    return KeyOutcome::PassOn;
  // `restore_` is the content at the last `SetText`, paste or focus that took a snapshot.
  cells_ = restore_;
  changed_ = false;
  SetCaret(0);
  return KeyOutcome::Handled;
}

KeyOutcome MaskModel::Enter() {
  moved_on_ = false;
  if (!changed_)
    return KeyOutcome::PassOn;
  // Throws `EDBEditError` when a required cell is unfilled. On success `changed_` stays set, so
  // the next Enter is kept by the field too.
  Validate();
  return KeyOutcome::Handled;
}

// Copies what is shown, blanks and separators included; with no selection that is the one cell
// under the caret. At the end of the field `substr` starts at the length, which is allowed and
// gives an empty string.
std::string MaskModel::CopyText() const {
  return Display().substr(static_cast<std::size_t>(SelStart()),
                          static_cast<std::size_t>(SelLength()));
}

KeyOutcome MaskModel::Paste(std::u32string_view text) {
  std::size_t k = 0;
  return PasteFrom([&]() -> std::optional<char32_t> {
    if (k == text.size())
      return std::nullopt;
    return text[k++];
  });
}

KeyOutcome MaskModel::Paste(std::u16string_view text) {
  std::size_t k = 0;
  return PasteFrom([&]() -> std::optional<char32_t> {
    if (k == text.size())
      return std::nullopt;
    const char16_t unit = text[k++];
    // A surrogate pair is one character, and none that a cell can take.
    if (unit >= 0xD800 && unit <= 0xDBFF && k < text.size() && text[k] >= 0xDC00 &&
        text[k] <= 0xDFFF) {
      // Both halves are used up and one non-digit is returned. Returned singly, they would clear
      // two cells.
      ++k;
      return U'\uFFFD';
    }
    return unit;
  });
}

// Clears the selection, then writes from its start and may run on past its end to the end of the
// field. "1/5/2024" in a day-first date gives 1, unfilled, 5, unfilled, 2024, since a separator
// that meets a digit cell leaves it unfilled.
template <class NextChar>
KeyOutcome MaskModel::PasteFrom(NextChar next_char) {
  moved_on_ = false;
  if (SelLength() == 0)
    return KeyOutcome::Handled;  // nothing highlighted
  const int start = SelStart();
  ClearDigitCells(start, SelEnd());
  // Each pass over the loop takes at most one character and always moves on
  // one cell, so a long text costs no more than the field is long.
  int i = start;
  std::optional<char32_t> pending = next_char();
  while (i < Size() && pending) {
    if (IsDigitCell(i)) {
      cells_[i].digit = IsDigit(*pending) ? static_cast<char>(*pending) : kUnfilled;
      pending = next_char();
    } else if (*pending == AsCodePoint(separator_)) {
      pending = next_char();
    }
    ++i;
  }
  SetCaret(i);
  // Escape after a paste returns to the pasted content, not to what stood there before it.
  restore_ = cells_;
  changed_ = true;
  return KeyOutcome::Handled;
}

void MaskModel::FocusIn(FocusReason reason) {
  moved_on_ = false;
  switch (reason) {
    case FocusReason::Tab:
    case FocusReason::Backtab:
    case FocusReason::Other:
      restore_ = cells_;
      // Highlights the whole field, so that the first character typed replaces its content.
      anchor_ = 0;
      cursor_ = Size();
      // A field of a single cell is too short for a selection and gets the caret instead.
      if (!HasSelection())
        SetCaret(0);
      break;
    case FocusReason::Mouse:
      // The caret is left alone here; `ClickCell` sets it.
      restore_ = cells_;
      break;
    // No new snapshot, so Escape still goes back to the content from before the focus was away.
    case FocusReason::Restored:
      break;
  }
}

void MaskModel::ClickCell(int cell) {
  moved_on_ = false;
  SetCaret(std::clamp(cell, 0, Size()));
}

// A span of fewer than two cells becomes a caret at its lower end: anchor 4 and cursor 3 give a
// caret on cell 3.
void MaskModel::SelectCells(int anchor, int cursor) {
  moved_on_ = false;
  anchor_ = std::clamp(anchor, 0, Size());
  cursor_ = std::clamp(cursor, 0, Size());
  if (!HasSelection())
    SetCaret(std::min(anchor_, cursor_));
}

// An unchanged field passes unseen, so an empty date can be left as it is. Optional cells are not
// looked at: a date with only its year filled in passes.
void MaskModel::Validate() {
  moved_on_ = false;
  if (!changed_)
    return;
  for (int i = 0; i < Size(); ++i) {
    if (cells_[i].kind == CellKind::RequiredDigit && cells_[i].digit == kUnfilled) {
      // Puts the caret on the first missing digit before throwing.
      SetCaret(i);
      throw EDBEditError();
    }
  }
}

// Returns `Size()`, the end position, when no digit cell follows; callers use it as a caret
// position.
int MaskModel::DigitAtOrAfter(int from) const {
  for (int i = from; i < Size(); ++i) {
    if (IsDigitCell(i))
      return i;
  }
  return Size();
}

// Looks strictly before `before` and returns -1 when there is none, which callers must test before
// using it as an index.
int MaskModel::DigitBefore(int before) const {
  for (int i = std::min(before, Size()) - 1; i >= 0; --i) {
    if (IsDigitCell(i))
      return i;
  }
  return -1;
}

// A distance of one is no selection, because the caret covers one cell anyway.
bool MaskModel::HasSelection() const {
  return std::abs(cursor_ - anchor_) >= 2;
}

void MaskModel::SetCaret(int position) {
  anchor_ = cursor_ = position;
}

void MaskModel::ClearDigitCells(int from, int to) {
  for (int i = from; i < to; ++i) {
    if (IsDigitCell(i))
      cells_[i].digit = kUnfilled;
  }
}

// Shift+Right on cell 3 first makes anchor 3 and cursor 4, then moves to 5: cells 3 and 4.
// Shift+Left makes anchor 4 and cursor 3, then moves to 2: cells 2 and 3. Either way the caret
// cell stays in.
template <class Target>
void MaskModel::ExtendSelection(bool leftward, Target target) {
  if (!HasSelection() && cursor_ < Size()) {
    // The caret cell counts as highlighted: the highlight grows from it.
    if (leftward) {
      anchor_ = cursor_ + 1;
    } else {
      anchor_ = cursor_;
      cursor_ = cursor_ + 1;
    }
  }
  cursor_ = std::clamp(target(cursor_), 0, Size());
  // A highlight shrunk to one cell turns back into a caret on that cell: anchor 3 and cursor 4
  // give 3.
  if (!HasSelection())
    SetCaret(std::min(anchor_, cursor_));
}

}  // namespace orvane
