// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The masked entry field's model driven by an arbitrary sequence of keys,
// selections, clicks, focus changes, pastes and escapes, with its invariants
// asserted after every step.
//
// Input: the first byte is the date separator (one that the regional
// settings could not give becomes "/"); every following byte is one step,
// some taking the bytes after them as arguments, into one of three fields, a
// date field, a number field and a year-first date field (the date field
// first):
//
//   0-9  type that digit          s   type the separator
//   x    type the next byte       u   type the code point of the next 4 bytes
//   L R H E  Left Right Home End;  l r h e  the same with Shift
//   D    Delete    B  Backspace   X  Escape    N  Enter    V  Validate
//   P    paste the next n bytes (n the next byte), read as UTF-8
//   Q    paste the next n UTF-16 units (n the next byte), lone surrogates too
//   M    paste a long text: (next byte + 1) * 4096 characters of a mixture
//   C    click the cell of the next byte (signed)
//   S    select from the cell of the next byte to that of the one after
//   T t O m o  the focus comes by Tab, Shift+Tab, the window, a mouse click
//        (then a click on the cell of the next byte), or back after a failed
//        validation
//   K k  a named key (K: the next byte names it) or a typed byte (k: the next
//        byte), with the modifiers of the byte after (1 Shift, 2 Ctrl, 4 Alt)
//   Z    lay in the next n bytes as a start text (n the next byte)
//   w    go to the next field
//
// Other bytes are typed as characters.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "form/mask_model.h"
#include "fuzz/fuzz_check.h"

namespace {

using orvane::FocusReason;
using orvane::KeyOutcome;
using orvane::MaskModel;

constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A separator that the regional settings can give: printable ASCII, no
// digit, blank or "_".
char UsableSeparator(char c) {
  const bool usable = c > ' ' && c < 0x7F && !IsDigit(c) && c != '_';
  return usable ? c : '/';
}

// The bytes of the input, consumed from the front.
class Steps {
 public:
  Steps(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Done() const { return pos_ == size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::string_view Bytes(std::size_t n) {
    n = std::min(n, size_ - pos_);
    const std::string_view bytes(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return bytes;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// UTF-8 to code points; a byte that starts no character gives U+FFFD.
std::u32string DecodeUtf8(std::string_view bytes) {
  std::u32string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const std::size_t n = b < 0x80         ? 1
                          : (b >> 5) == 6  ? 2
                          : (b >> 4) == 14 ? 3
                          : (b >> 3) == 30 ? 4
                                           : 0;
    if (n == 0 || i + n > bytes.size()) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    char32_t c = n == 1 ? b : b & (0x7Fu >> n);
    for (std::size_t k = 1; k < n; ++k)
      c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3Fu);
    out += c;
    i += n;
  }
  return out;
}

// A megabyte of clipboard text: digits, separators of every kind, blanks,
// NUL and control characters, letters and non-ASCII, in a fixed mixture.
const std::u32string& LongText() {
  static const std::u32string text = [] {
    static constexpr char32_t kPieces[] = U"12/05.1990-\0 \t\r\n\x7f_x\u00e9\u20ac\U0001F600";
    const std::u32string_view pieces(kPieces, std::size(kPieces) - 1);
    std::u32string t;
    t.reserve(256 * 4096);
    for (std::size_t i = 0; t.size() < 256 * 4096; ++i)
      t += pieces[(i * 7 + i / 13) % pieces.size()];
    return t;
  }();
  return text;
}

enum class Kind { Date, Number, YearFirstDate };

std::string_view MaskOf(Kind kind) {
  switch (kind) {
    case Kind::Date:
      return orvane::DateFieldFor(orvane::DateOrder::DayMonthYear).edit_mask;
    case Kind::YearFirstDate:
      return orvane::DateFieldFor(orvane::DateOrder::YearMonthDay).edit_mask;
    case Kind::Number:
      break;
  }
  return "999;0;_";
}

std::string_view StartOf(Kind kind) {
  switch (kind) {
    case Kind::Date:
      return orvane::DateFieldFor(orvane::DateOrder::DayMonthYear).start_text;
    case Kind::YearFirstDate:
      return orvane::DateFieldFor(orvane::DateOrder::YearMonthDay).start_text;
    case Kind::Number:
      break;
  }
  return "0";
}

class Field {
 public:
  Field(Kind kind, char separator)
      : date_(kind != Kind::Number),
        year_first_(kind == Kind::YearFirstDate),
        separator_(separator),
        model_(MaskOf(kind), separator) {
    model_.SetText(StartOf(kind));
  }

  MaskModel& Model() { return model_; }
  const MaskModel& Model() const { return model_; }

  // What every state of the field must keep.
  void Check(const std::string& step) const {
    const std::string display = model_.Display();
    const std::string text = model_.Text();
    const std::string what = step + ": display \"" + orvane::fuzz::Escaped(display) +
                             "\", text \"" + orvane::fuzz::Escaped(text) + "\"";
    const int n = model_.Size();
    FUZZ_CHECK(static_cast<int>(display.size()) == n, what);
    for (int i = 0; i < n; ++i) {
      const char c = display[static_cast<std::size_t>(i)];
      if (IsSeparatorCell(i))
        FUZZ_CHECK(c == separator_, what);
      else
        FUZZ_CHECK(IsDigit(c) || c == '_', what);
    }
    if (date_) {
      // Always ten characters with the separators in place; unfilled cells
      // are spaces.
      FUZZ_CHECK(n == 10 && text.size() == 10, what);
      for (std::size_t i = 0; i < 10; ++i) {
        const char c = display[i] == '_' ? ' ' : display[i];
        FUZZ_CHECK(text[i] == c, what);
      }
    } else {
      // At most three characters, digits and spaces, none at the end.
      FUZZ_CHECK(n == 3 && text.size() <= 3, what);
      for (std::size_t i = 0; i < text.size(); ++i)
        FUZZ_CHECK(text[i] == (display[i] == '_' ? ' ' : display[i]), what);
      FUZZ_CHECK(text.empty() || text.back() != ' ', what);
      for (std::size_t i = text.size(); i < 3; ++i)
        FUZZ_CHECK(display[i] == '_', what);
    }

    // The highlight: the caret cell, the end position, or two or more cells.
    const int start = model_.SelStart(), length = model_.SelLength();
    FUZZ_CHECK(start >= 0 && length >= 0 && start + length <= n, what);
    FUZZ_CHECK((length == 0) == (start == n), what);
    const int anchor = model_.SelectionAnchor(), cursor = model_.CursorPosition();
    FUZZ_CHECK(anchor >= 0 && anchor <= n && cursor >= 0 && cursor <= n, what);
    FUZZ_CHECK(std::min(anchor, cursor) == start && std::max(anchor, cursor) == start + length,
               what);
    FUZZ_CHECK(model_.CopyText() == display.substr(static_cast<std::size_t>(start),
                                                   static_cast<std::size_t>(length)),
               what);
  }

  bool IsSeparatorCell(int i) const {
    return date_ && (year_first_ ? (i == 4 || i == 7) : (i == 2 || i == 5));
  }
  bool IsRequiredCell(int i) const { return date_ && (year_first_ ? i < 4 : i >= 6); }

 private:
  bool date_;
  bool year_first_;
  char separator_;
  MaskModel model_;
};

// Enter or Validate: passes, or fails with the field's content and changed
// state kept and the caret on the leftmost unfilled year cell.
void Validating(Field& field, bool enter, const std::string& step) {
  MaskModel& m = field.Model();
  const std::string before = m.Display();
  const bool changed = m.Changed();
  try {
    const KeyOutcome outcome = enter ? m.Enter() : (m.Validate(), KeyOutcome::Handled);
    if (enter)
      FUZZ_CHECK(outcome == (changed ? KeyOutcome::Handled : KeyOutcome::PassOn), step);
  } catch (const orvane::EDBEditError& e) {
    FUZZ_CHECK(changed, step + ": an unchanged field failed validation");
    FUZZ_CHECK(
        std::string_view(e.what()) == "Invalid input value.  Use escape key to abandon changes",
        e.what());
    FUZZ_CHECK(m.Display() == before && m.Changed(), step);
    const int caret = m.SelStart();
    FUZZ_CHECK(m.SelLength() == 1 && field.IsRequiredCell(caret) &&
                   before[static_cast<std::size_t>(caret)] == '_',
               step);
    for (int i = 0; i < caret; ++i)
      FUZZ_CHECK(!field.IsRequiredCell(i) || before[static_cast<std::size_t>(i)] != '_', step);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Steps steps(data, size);
  const char separator = UsableSeparator(static_cast<char>(steps.Byte()));
  Field date(Kind::Date, separator), number(Kind::Number, separator),
      year_first(Kind::YearFirstDate, separator);
  Field* const fields[] = {&date, &number, &year_first};
  std::size_t current = 0;
  Field* field = fields[current];
  date.Check("start");
  number.Check("start");
  year_first.Check("start");

  while (!steps.Done()) {
    const auto op = static_cast<char>(steps.Byte());
    MaskModel& m = field->Model();
    const std::string before = m.Display();
    const int before_start = m.SelStart();
    const bool before_selection = m.SelLength() >= 2;
    const bool before_changed = m.Changed();
    std::string others_before;
    for (const Field* f : fields) {
      if (f != field)
        others_before += f->Model().Display();
    }
    std::string step = std::string("step '") + orvane::fuzz::Escaped(std::string(1, op)) + "'";
    const auto typed = [&](char32_t c) {
      const KeyOutcome outcome = m.TypeChar(c);
      FUZZ_CHECK(outcome != KeyOutcome::PassOn, step);
      // A rejected character changes nothing, unless a selection was
      // cleared before it.
      if (outcome == KeyOutcome::Beep && !before_selection)
        FUZZ_CHECK(m.Display() == before, step);
    };
    switch (op) {
      case 's':
        typed(static_cast<unsigned char>(separator));
        break;
      case 'x':
        typed(steps.Byte());
        break;
      case 'u': {
        char32_t c = 0;
        for (int k = 0; k < 4; ++k)
          c = (c << 8) | steps.Byte();
        typed(c);
        break;
      }
      case 'L':
      case 'l':
        m.Left(op == 'l');
        break;
      case 'R':
      case 'r':
        m.Right(op == 'r');
        break;
      case 'H':
      case 'h':
        m.Home(op == 'h');
        break;
      case 'E':
      case 'e':
        m.End(op == 'e');
        break;
      case 'D':
        m.Delete();
        FUZZ_CHECK(m.SelStart() == before_start, step);
        break;
      case 'B':
        m.Backspace();
        break;
      case 'X': {
        const KeyOutcome outcome = m.Escape();
        FUZZ_CHECK(outcome == (before_changed ? KeyOutcome::Handled : KeyOutcome::PassOn), step);
        FUZZ_CHECK(!m.Changed(), step);
        if (before_changed)
          FUZZ_CHECK(m.SelStart() == 0, step);
        else
          FUZZ_CHECK(m.Display() == before, step);
        break;
      }
      case 'N':
        Validating(*field, true, step);
        break;
      case 'V':
        Validating(*field, false, step);
        break;
      case 'P':
      case 'Q':
      case 'M': {
        const int length = m.SelLength();
        if (op == 'P') {
          m.Paste(DecodeUtf8(steps.Bytes(steps.Byte())));
        } else if (op == 'Q') {
          const std::string_view bytes = steps.Bytes(2u * steps.Byte());
          std::u16string units;
          for (std::size_t k = 0; k + 1 < bytes.size(); k += 2)
            units += static_cast<char16_t>((static_cast<unsigned char>(bytes[k]) << 8) |
                                           static_cast<unsigned char>(bytes[k + 1]));
          m.Paste(units);
        } else {
          const std::size_t n = (steps.Byte() + 1u) * 4096u;
          m.Paste(std::u32string_view(LongText()).substr(0, n));
        }
        // Nothing before the highlight changes; a paste into a highlight
        // makes the field changed.
        FUZZ_CHECK(m.Display().substr(0, static_cast<std::size_t>(before_start)) ==
                       before.substr(0, static_cast<std::size_t>(before_start)),
                   step);
        if (length > 0)
          FUZZ_CHECK(m.Changed(), step);
        else
          FUZZ_CHECK(m.Display() == before, step);
        break;
      }
      case 'K':
      case 'k': {
        // A key with modifiers as a front end hands it over: a named key
        // (K) or a typed byte (k); with Alt held it is the window's.
        const std::uint8_t which = steps.Byte();
        const std::uint8_t bits = steps.Byte();
        const orvane::KeyMods mods{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
        KeyOutcome outcome = KeyOutcome::Handled;
        try {
          outcome =
              op == 'K' ? m.Press(static_cast<orvane::Key>(which % 12), mods) : m.Type(which, mods);
        } catch (const orvane::EDBEditError&) {
          FUZZ_CHECK(op == 'K' && which % 12 == static_cast<int>(orvane::Key::Enter), step);
        }
        if (mods.alt)
          FUZZ_CHECK(outcome == KeyOutcome::PassOn && m.Display() == before, step);
        if (outcome == KeyOutcome::Copy || outcome == KeyOutcome::Paste ||
            outcome == KeyOutcome::PassOn)
          FUZZ_CHECK(m.Display() == before, step);
        break;
      }
      case 'C':
        m.ClickCell(static_cast<std::int8_t>(steps.Byte()));
        FUZZ_CHECK(m.Display() == before, step);
        break;
      case 'S': {
        const int anchor = static_cast<std::int8_t>(steps.Byte());
        const int cursor = static_cast<std::int8_t>(steps.Byte());
        m.SelectCells(anchor, cursor);
        FUZZ_CHECK(m.Display() == before, step);
        break;
      }
      case 'T':
        m.FocusIn(FocusReason::Tab);
        FUZZ_CHECK(m.SelStart() == 0 && m.SelLength() == m.Size(), step);
        break;
      case 't':
        m.FocusIn(FocusReason::Backtab);
        FUZZ_CHECK(m.SelStart() == 0 && m.SelLength() == m.Size(), step);
        break;
      case 'O':
        m.FocusIn(FocusReason::Other);
        FUZZ_CHECK(m.SelStart() == 0 && m.SelLength() == m.Size(), step);
        break;
      case 'm':
        m.FocusIn(FocusReason::Mouse);
        m.ClickCell(static_cast<std::int8_t>(steps.Byte()));
        break;
      case 'o':
        m.FocusIn(FocusReason::Restored);
        FUZZ_CHECK(m.SelStart() == before_start, step);
        break;
      case 'Z':
        m.SetText(steps.Bytes(steps.Byte()));
        FUZZ_CHECK(m.Changed() == before_changed, step);
        break;
      case 'w':
        current = (current + 1) % std::size(fields);
        field = fields[current];
        break;
      default:
        typed(static_cast<unsigned char>(op));
        break;
    }
    // No step touches the other fields.
    if (op != 'w') {
      std::string others_after;
      for (const Field* f : fields) {
        if (f != field)
          others_after += f->Model().Display();
      }
      FUZZ_CHECK(others_after == others_before, step);
    }
    for (const Field* f : fields)
      f->Check(step);
  }
  return 0;
}
