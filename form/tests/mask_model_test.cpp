// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The masked entry field's model, driven by key scripts.
//
// A key script is a string of keys: a plain character is typed; a name in
// angle brackets is another key or event:
//   <Left> <Right> <Home> <End>, with "S-" for Shift (<S-Left>)
//   <Del> <Bs> <Esc> <Enter>
//   <^C> a control character typed (Ctrl+C), <U+0663> any code point typed
//   <Tab> <Backtab> <Other> <Mouse> <Restored>   the field receives the focus
//   <Click 3>   a click at position 3;  <Drag 1 6>   a drag from 1 to 6
//   <Paste 12/05/1990>   Shift+Insert with that clipboard text
//
// The state is written as the display with the highlight marked: "[" and "]"
// around the highlighted cells (one cell for the caret), "|" for the end
// position. "1_/5[_]/____" is the caret on cell 4.
//
// What each key did is written one letter per key: h handled, b beep, p passed
// on to the window, e the error `EDBEditError`.
#include "form/mask_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
// Guards the one test that needs page protection; where sys/mman.h does not exist, that test is
// left out of the build and the rest still compile.
#define ORVANE_HAVE_MMAN 1
#endif

namespace orvane {
namespace {

// Three parts divided by semicolons. The first describes the cells, the "1" makes the text value
// include the separators, and the last is the character shown in unfilled cells. The model shows
// its own separator where the mask has "/", so the same mask also serves the dotted field.
constexpr char kDateMask[] = "!99/99/0000;1;_";
// Three cells without separators. With no leading "!", unfilled cells at the end are dropped from
// the text value and those in front stay as spaces: "12_" reads "12", but "_12" reads " 12".
constexpr char kNumberMask[] = "999;0;_";

// DotDate uses the same mask as Date and differs only in the separator given to the model;
// YearFirstDate takes its mask and start text from DateFieldFor.
enum class Field { Date, DotDate, Number, YearFirstDate };

// Gives a field as it stands before the user does anything. SetText does not count as a change, so
// Changed() is false and the caret is on the first cell. A null start picks the field's usual
// start text.
MaskModel MakeField(Field field, const char* start) {
  if (field == Field::YearFirstDate) {
    const DateField date = DateFieldFor(DateOrder::YearMonthDay);
    MaskModel model(date.edit_mask, '-');
    model.SetText(start == nullptr ? date.start_text : start);
    return model;
  }
  MaskModel model(field == Field::Number ? kNumberMask : kDateMask,
                  field == Field::DotDate ? '.' : '/');
  // The slashes serve the dotted field too: SetText goes by position and shows the field's own
  // separator, so "  /  /    " becomes "__.__.____".
  if (start == nullptr)
    start = field == Field::Number ? "0" : "  /  /    ";
  model.SetText(start);
  return model;
}

// Besides the letters listed at the top there are c and v, for the Copy and Paste outcomes that
// Press returns for the Insert key. The tables replayed from scripts expect neither.
char OutcomeLetter(KeyOutcome outcome) {
  switch (outcome) {
    case KeyOutcome::Handled:
      return 'h';
    case KeyOutcome::Beep:
      return 'b';
    case KeyOutcome::PassOn:
      return 'p';
    case KeyOutcome::Copy:
      return 'c';
    case KeyOutcome::Paste:
      return 'v';
  }
  // Reached only for a value outside the enumeration. No expected string contains "?", so such an
  // outcome fails any row that compares outcomes.
  return '?';
}

// Runs one named key or event; appends what the field did with a key.
void RunNamed(MaskModel& m, std::string_view name, std::string& outcomes) {
  // Returns nothing, so "return key(...)" both records the letter and ends RunNamed. Focus events,
  // clicks and drags do not go through it and add no letter, which is why "<Tab>12" yields just
  // "hh".
  const auto key = [&](KeyOutcome outcome) { outcomes += OutcomeLetter(outcome); };
  // Gives what follows the prefix, or nothing if the name starts differently. A name shorter than
  // the prefix simply fails to match. "Paste " with nothing after it gives an empty text that
  // still counts as a match, which the empty-paste case relies on.
  const auto argument = [&](std::string_view prefix) {
    return name.substr(0, prefix.size()) == prefix ? std::optional(name.substr(prefix.size()))
                                                   : std::nullopt;
  };
  // The Shift prefix is cut off for the four movement keys only. The later comparisons use the
  // full name, so "<S-Del>" ends up as an unknown key instead of silently acting as Delete.
  const bool shift = name.substr(0, 2) == "S-";
  const std::string_view bare = shift ? name.substr(2) : name;
  if (bare == "Left")
    return key(m.Left(shift));
  if (bare == "Right")
    return key(m.Right(shift));
  if (bare == "Home")
    return key(m.Home(shift));
  if (bare == "End")
    return key(m.End(shift));
  if (name == "Del")
    return key(m.Delete());
  if (name == "Bs")
    return key(m.Backspace());
  if (name == "Esc")
    return key(m.Escape());
  if (name == "Enter") {
    // Enter validates a changed field and may throw. Catching the error here turns it into the
    // letter e and lets the test go on to compare the state the failed validation left. Exceptions
    // of other types still escape and fail the test.
    try {
      return key(m.Enter());
    } catch (const EDBEditError&) {
      outcomes += 'e';
      return;
    }
  }
  // Maps a capital letter to its control code: "^C" gives 'C' - 'A' + 1 = 3. A small letter would
  // give a printable character instead.
  if (name.size() == 2 && name[0] == '^')
    return key(m.TypeChar(char32_t(name[1] - 'A' + 1)));
  // The hexadecimal form lets a plain ASCII script type a character from outside ASCII: "U+0663"
  // becomes the code point 0x0663.
  if (auto hex = argument("U+")) {
    return key(m.TypeChar(char32_t(std::stoul(std::string(*hex), nullptr, 16))));
  }
  // The five focus reasons are kept apart because they differ in effect: Tab, Backtab and Other
  // highlight everything, while Mouse and Restored do not.
  if (name == "Tab")
    return m.FocusIn(FocusReason::Tab);
  if (name == "Backtab")
    return m.FocusIn(FocusReason::Backtab);
  if (name == "Other")
    return m.FocusIn(FocusReason::Other);
  if (name == "Mouse")
    return m.FocusIn(FocusReason::Mouse);
  if (name == "Restored")
    return m.FocusIn(FocusReason::Restored);
  // The position is passed on unchecked, so that scripts can click outside the field and test how
  // the model limits it.
  if (auto cell = argument("Click "))
    return m.ClickCell(std::stoi(std::string(*cell)));
  // The two numbers are divided at the first space, so "-3 40" gives -3 and 40. Their order
  // matters: the first becomes the anchor and the second the end that Shift keys move.
  if (auto cells = argument("Drag ")) {
    const std::string both(*cells);
    const std::size_t space = both.find(' ');
    return m.SelectCells(std::stoi(both.substr(0, space)), std::stoi(both.substr(space + 1)));
  }
  if (auto text = argument("Paste ")) {
    // Each byte becomes one character, so scripts can paste ASCII only, and no text containing
    // ">". PasteNonAscii therefore calls Paste directly.
    return key(m.Paste(std::u32string(text->begin(), text->end())));
  }
  // A misspelt name must fail the test, or the row would run without that key and might still
  // match.
  ADD_FAILURE() << "unknown key <" << name << ">";
}

// Replays `script` on `m`; returns one letter per key.
std::string Replay(MaskModel& m, std::string_view script) {
  std::string outcomes;
  // A plain character is one step, while a bracketed name is taken whole. A script therefore has
  // no way to type "<" itself.
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '<') {
      // The cast keeps a byte above 0x7F from being sign-extended into a huge code point where
      // char is signed.
      outcomes += OutcomeLetter(m.TypeChar(static_cast<unsigned char>(script[i])));
      continue;
    }
    const std::size_t close = script.find('>', i);
    if (close == std::string_view::npos) {
      ADD_FAILURE() << "unclosed key name in " << script;
      break;
    }
    // Passes the name without its brackets. In "<Tab>" at index 0 the closing bracket is at 4, so
    // the name is the 3 characters from index 1.
    RunNamed(m, script.substr(i + 1, close - i - 1), outcomes);
    // Leaves i on the closing bracket; the loop's own increment then steps past it.
    i = close;
  }
  return outcomes;
}

// The display with the highlight marked. Also checks that the two ways of
// telling the highlight agree.
std::string Shown(const MaskModel& m) {
  // The anchor and the cursor may be in either order, as after a backward drag, so the smaller one
  // must be the start that SelStart() reports and their distance the length.
  const int low = std::min(m.SelectionAnchor(), m.CursorPosition());
  EXPECT_EQ(low, m.SelStart());
  EXPECT_EQ(std::abs(m.CursorPosition() - m.SelectionAnchor()), m.SelLength());
  std::string shown = m.Display();
  // A caret on a cell is a highlight of length 1, so length 0 is left for the end position.
  // Checking that here applies the rule after every script whose state is shown.
  if (m.SelLength() == 0) {
    EXPECT_EQ(m.SelStart(), m.Size()) << "nothing is highlighted only at the end position";
    shown.insert(static_cast<std::size_t>(m.SelStart()), "|");
  } else {
    // The closing mark goes in first, since inserting "[" before it would shift its place. For
    // start 4 and length 1, "]" goes to index 5 and "[" to 4, turning "1_/5_/____" into
    // "1_/5[_]/____".
    shown.insert(static_cast<std::size_t>(m.SelStart() + m.SelLength()), "]");
    shown.insert(static_cast<std::size_t>(m.SelStart()), "[");
  }
  return shown;
}

// One row of the key tables.
struct KeyCase {
  // Names the row in failure messages, together with its script.
  const char* name;
  Field field;
  const char* start;  // the start text; nullptr: the field's own
  const char* script;
  // Compared with Shown(), so it holds the field's own separators, the blank character and the
  // highlight marks.
  const char* shown;
  // Compared with Text(), where unfilled cells are spaces rather than the blank character and no
  // highlight is marked.
  const char* text;
  // Tells whether the model counts the field as edited, not whether its content differs. Typing on
  // a separator cell, for instance, leaves "12/05/1990" as it was and still sets this.
  bool changed;
  const char* outcomes;  // nullptr: not looked at
};

void CheckKeyCases(const KeyCase* begin, const KeyCase* end) {
  // Each row gets a new model, so rows do not depend on their order. The checks do not stop at a
  // failure, and the trace tells which row and script went wrong.
  for (const KeyCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(std::string(c->name) + ": " + c->script);
    MaskModel m = MakeField(c->field, c->start);
    const std::string outcomes = Replay(m, c->script);
    EXPECT_EQ(Shown(m), c->shown);
    EXPECT_EQ(m.Text(), c->text);
    EXPECT_EQ(m.Changed(), c->changed);
    // A null pointer skips the comparison, whereas an empty string demands that the script
    // recorded no letter at all, as in rows made of focus events and clicks.
    if (c->outcomes != nullptr) {
      EXPECT_EQ(outcomes, c->outcomes);
    }
  }
}

// Takes the row count from the array's type, so adding a row needs no other edit.
template <std::size_t N>
void CheckKeyCases(const KeyCase (&cases)[N]) {
  CheckKeyCases(cases, cases + N);
}

// Has no unfilled cell, so the same string can serve as start text, as display and as text value
// of the slash-separated date field.
constexpr const char* kFull = "12/05/1990";

// A typed character first clears a highlight of several cells, then is tried at its first cell.
// "<Tab>7" on "11/22/3333" empties all eight digit cells, puts 7 in cell 0 and moves the caret to
// cell 1. A rejected letter clears just the same, so it beeps and still changes the field; on a
// single caret cell it leaves the digit alone.
TEST(MaskModel, Typing) {
  // At the end position digits and letters alike are handled without a beep and do nothing. That
  // is why the fourth digit in a three-cell field gives h rather than b.
  const KeyCase kCases[] = {
      {"digits fill the cells, passing the separators", Field::Date, nullptr, "<Tab>12051990",
       "12/05/1990|", "12/05/1990", true, "hhhhhhhh"},
      {"the first digit clears the whole selection", Field::Date, "11/22/3333", "<Tab>7",
       "7[_]/__/____", "7 /  /    ", true, "h"},
      {"a digit overwrites the caret cell", Field::Date, kFull, "<Click 4>7", "12/07/[1]990",
       "12/07/1990", true, "h"},
      {"the last digit goes to the end position", Field::Date, kFull, "<Click 9>7", "12/05/1997|",
       "12/05/1997", true, "h"},
      {"a letter is rejected", Field::Date, nullptr, "<Click 1>x", "_[_]/__/____", "  /  /    ",
       false, "b"},
      {"a rejected character still clears the selection", Field::Date, kFull, "<Tab>x",
       "[_]_/__/____", "  /  /    ", true, "b"},
      {"Ctrl+C, Ctrl+V and Ctrl+X are rejected", Field::Date, kFull, "<Click 0><^C><^V><^X>",
       "[1]2/05/1990", kFull, false, "bbb"},
      {"a space and the blank are rejected", Field::Date, kFull, "<Click 0> _", "[1]2/05/1990",
       kFull, false, "bb"},
      {"digits of other scripts are rejected", Field::Date, nullptr, "<Click 0><U+0663><U+FF11>",
       "[_]_/__/____", "  /  /    ", false, "bb"},
      {"at the end position a digit is ignored", Field::Date, kFull, "<End>5", "12/05/1990|", kFull,
       false, "hh"},
      {"at the end position a letter is ignored", Field::Date, kFull, "<End>x", "12/05/1990|",
       kFull, false, "hh"},
      {"a number field after Tab: 7 replaces 0__", Field::Number, nullptr, "<Tab>7", "7[_]_", "7",
       true, "h"},
      {"three digits fill a number field", Field::Number, nullptr, "<Tab>123", "123|", "123", true,
       "hhh"},
      {"a fourth digit is not entered", Field::Number, nullptr, "<Tab>1234", "123|", "123", true,
       "hhhh"},
  };
  CheckKeyCases(kCases);
}

// The separator key moves the caret to the first digit cell behind the next separator, without
// touching the cells passed. In "1/5", 1 fills cell 0, the separator moves the caret from cell 1
// to 3, and 5 goes there. With no separator further right the key beeps.
TEST(MaskModel, SeparatorJump) {
  // The last two rows start with the caret on a separator cell itself, which only a click, a drag
  // or a paste brings about. Any character typed there is used up by moving to the next digit
  // cell: the 7 typed on cell 5 appears nowhere, yet the field counts as changed.
  const KeyCase kCases[] = {
      {"1, separator, 5", Field::Date, nullptr, "<Tab>1/5", "1_/5[_]/____", "1 /5 /    ", true,
       "hhh"},
      {"from the month cells to the year", Field::Date, nullptr, "<Tab>1//", "1_/__/[_]___",
       "1 /  /    ", true, "hhh"},
      {"no separator to the right of the year", Field::Date, nullptr, "<Tab>//1/", "__/__/1[_]__",
       "  /  /1   ", true, "hhhb"},
      {"passed cells keep their content", Field::Date, kFull, "<Click 0>/", "12/[0]5/1990", kFull,
       false, "h"},
      {"the field's own separator", Field::DotDate, nullptr, "<Tab>1.5/", "1_.5[_].____",
       "1 .5 .    ", true, "hhhb"},
      {"a number field has no separator cell", Field::Number, nullptr, "<Tab>/", "[_]__", "", true,
       "b"},
      {"a letter on a separator cell moves on", Field::Date, kFull, "<Click 2>x", "12/[0]5/1990",
       kFull, true, "h"},
      {"a digit on a separator cell is entered nowhere", Field::Date, kFull, "<Click 5>7",
       "12/05/[1]990", kFull, true, "h"},
  };
  CheckKeyCases(kCases);
}

// A date typed as it is written: a full group has moved the caret past the
// separator cell by itself, and the separator typed next is that same move.
TEST(MaskModel, SeparatorAfterAFullGroup) {
  // In "12//" the 2 fills cell 1 and the caret lands on cell 3. The first separator leaves it
  // there, and the second jumps to cell 6. The model has to remember that the last key caused such
  // a move; an arrow, a click, a focus-in or a rejected letter ends this, even if the caret is
  // still on cell 3.
  const KeyCase kCases[] = {
      {"an empty field", Field::Date, nullptr, "<Tab>12/25/1990", "12/25/1990|", "12/25/1990", true,
       "hhhhhhhhhh"},
      {"a field that held a date", Field::Date, "01/01/2000", "<Tab>12/25/1990", "12/25/1990|",
       "12/25/1990", true, "hhhhhhhhhh"},
      {"the field's own separator", Field::DotDate, nullptr, "<Tab>25.12.1990", "25.12.1990|",
       "25.12.1990", true, "hhhhhhhhhh"},
      {"year first", Field::YearFirstDate, nullptr, "<Tab>1841-03-15", "1841-03-15|", "1841-03-15",
       true, "hhhhhhhhhh"},
      {"only one separator is absorbed", Field::Date, nullptr, "<Tab>12//", "12/__/[_]___",
       "12/  /    ", true, "hhhh"},
      {"a short group still jumps", Field::Date, nullptr, "<Tab>1/25/1990", "1_/25/1990|",
       "1 /25/1990", true, "hhhhhhhhh"},
      {"the year full: a separator at the end is ignored", Field::Date, nullptr, "<Tab>//1990/",
       "__/__/1990|", "  /  /1990", true, "hhhhhhh"},
      {"an arrow in between: the separator jumps again", Field::Date, nullptr,
       "<Tab>12<Left><Right>/", "12/__/[_]___", "12/  /    ", true, "hhhhh"},
      {"a click in between", Field::Date, nullptr, "<Tab>12<Click 3>/", "12/__/[_]___",
       "12/  /    ", true, "hhh"},
      {"focus again in between", Field::Date, nullptr, "<Tab>12<Tab>/", "__/[_]_/____",
       "  /  /    ", true, "hhh"},
      {"a caret placed after a separator moves on by no digit", Field::Date, kFull, "<Click 3>/",
       "12/05/[1]990", kFull, false, "h"},
      {"a letter after the move is rejected as ever", Field::Date, nullptr, "<Tab>12x/",
       "12/__/[_]___", "12/  /    ", true, "hhbh"},
  };
  CheckKeyCases(kCases);
}

// Keys as a front end hands them over, with their modifiers.
TEST(MaskModel, KeysWithModifiers) {
  // The three flags are Shift, Ctrl and Alt, in that order.
  const KeyMods none, shift{true, false, false}, ctrl{false, true, false}, alt{false, false, true};
  const struct {
    const char* name;
    Key key;
    KeyMods mods;
    KeyOutcome outcome;
    // What Keeps() must answer before the key is pressed. In both tables of this test it is false
    // exactly where the outcome is PassOn, so the question and the key's real handling must stay
    // in step.
    bool keeps;
  } kCases[] = {
      {"Ctrl+Insert copies", Key::Insert, ctrl, KeyOutcome::Copy, true},
      {"Shift+Insert pastes", Key::Insert, shift, KeyOutcome::Paste, true},
      {"plain Insert does nothing", Key::Insert, none, KeyOutcome::Handled, true},
      {"Ctrl+Shift+Insert does nothing",
       Key::Insert,
       {true, true, false},
       KeyOutcome::Handled,
       true},
      {"Up is the field's, and does nothing", Key::Up, none, KeyOutcome::Handled, true},
      {"Alt+Left is the window's", Key::Left, alt, KeyOutcome::PassOn, false},
      {"Tab is the window's", Key::Tab, none, KeyOutcome::PassOn, false},
      {"Enter in an unchanged field goes on", Key::Enter, none, KeyOutcome::PassOn, false},
      {"Escape in an unchanged field goes on", Key::Escape, none, KeyOutcome::PassOn, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    MaskModel m = MakeField(Field::Date, kFull);
    m.FocusIn(FocusReason::Tab);
    // Asked before Press, because the answer for Enter and Escape depends on whether the field is
    // changed, and a key may alter that.
    EXPECT_EQ(m.Keeps(c.key, c.mods), c.keeps);
    EXPECT_EQ(m.Press(c.key, c.mods), c.outcome);
    // Holds for the Insert rows too: Press only reports Copy or Paste and moves no text itself.
    // The highlighted date would be gone if it had pasted anything.
    EXPECT_EQ(m.Display(), kFull);
  }

  // Shift+Delete is Delete: there is no cut.
  MaskModel m = MakeField(Field::Date, kFull);
  // Puts the caret on one cell, so that Delete clears the "1" alone and not the whole date.
  m.ClickCell(0);
  EXPECT_EQ(m.Press(Key::Delete, shift), KeyOutcome::Handled);
  EXPECT_EQ(m.Display(), "_2/05/1990");
  // A changed field keeps Enter and Escape for itself.
  EXPECT_TRUE(m.Keeps(Key::Enter, none));
  // Both keys are kept now because the Delete above changed the field; in the table the same keys
  // went on to the window. Alt still hands Enter to the window.
  EXPECT_TRUE(m.Keeps(Key::Escape, none));
  EXPECT_FALSE(m.Keeps(Key::Enter, alt));
  // No focus-in or paste has happened on this model, so Escape goes back to the text set at the
  // start.
  EXPECT_EQ(m.Press(Key::Escape, none), KeyOutcome::Handled);
  EXPECT_EQ(m.Display(), kFull);

  // Ctrl+letter types its control character, which is rejected; Ctrl with
  // anything else and Alt with anything go on to the window.
  const struct {
    char32_t c;
    KeyMods mods;
    KeyOutcome outcome;
    bool keeps;
  } kChars[] = {
      {U'c', ctrl, KeyOutcome::Beep, true},    {U'V', ctrl, KeyOutcome::Beep, true},
      {U'5', ctrl, KeyOutcome::PassOn, false}, {U'u', alt, KeyOutcome::PassOn, false},
      {U'7', none, KeyOutcome::Handled, true}, {U'x', none, KeyOutcome::Beep, true},
  };
  for (const auto& c : kChars) {
    // The cast makes the trace show the character as a number, such as 53 for '5'.
    SCOPED_TRACE(static_cast<int>(c.c));
    MaskModel field = MakeField(Field::Date, kFull);
    field.ClickCell(0);
    // Called on the class, since the answer depends on the character and its modifiers and not on
    // the state of any field.
    EXPECT_EQ(MaskModel::KeepsChar(c.c, c.mods), c.keeps);
    EXPECT_EQ(field.Type(c.c, c.mods), c.outcome);
    // Only the plain 7 gets in, over the 1 in cell 0. The rejected characters leave the date whole
    // because a single caret cell is highlighted, not a longer selection.
    EXPECT_EQ(field.Display(), c.outcome == KeyOutcome::Handled ? "72/05/1990" : kFull);
  }
}

// Clearing empties digit cells and leaves separators standing. A drag from 1 to 7 covers cells 1
// to 6 and turns "12/05/1990" into "1_/__/_990". The key then acts from the lower end of the
// highlight, whichever way the drag was made.
TEST(MaskModel, SelectionClearing) {
  // Two rows combine clearing with a move. In "<Drag 2 5>7" the highlight starts on a separator,
  // so 7 goes to cell 3. In "<Drag 0 4>/" the cleared caret stands on cell 0 and the separator
  // takes it to cell 3, leaving the 5 in cell 4.
  const KeyCase kCases[] = {
      {"the selection keeps its separators", Field::Date, kFull, "<Drag 1 7>x", "1[_]/__/_990",
       "1 /  / 990", true, "b"},
      {"a selection starting on a separator", Field::Date, kFull, "<Drag 2 5>7", "12/7[_]/1990",
       "12/7 /1990", true, "h"},
      {"the separator typed into a selection", Field::Date, kFull, "<Drag 0 4>/", "__/[_]5/1990",
       "  / 5/1990", true, "h"},
      {"a drag made backwards", Field::Date, kFull, "<Drag 7 1>4", "14/[_]_/_990", "14/  / 990",
       true, "h"},
      {"a one-cell drag is the caret", Field::Date, kFull, "<Drag 4 3>9", "12/9[5]/1990",
       "12/95/1990", true, "h"},
  };
  CheckKeyCases(kCases);
}

// Without Shift, Left and Right move between digit cells and pass over separators. On a longer
// highlight they only cancel it: Left puts the caret on its first cell and Right on its last, so
// after Tab they give cells 0 and 9.
TEST(MaskModel, ArrowsHomeEnd) {
  // With Shift the highlight grows or shrinks by single positions and does not skip separators.
  // From a caret on cell 3, two Shift+Right give 3 to 6 and two Shift+Left return to 3 to 4, the
  // caret. One more would leave nothing highlighted, so the anchor moves to 4 and the cursor to 2,
  // which keeps the starting cell inside.
  const KeyCase kCases[] = {
      {"Left", Field::Date, kFull, "<Click 4><Left>", "12/[0]5/1990", kFull, false, "h"},
      {"Left passes a separator", Field::Date, kFull, "<Click 3><Left>", "1[2]/05/1990", kFull,
       false, "h"},
      {"Left on the first cell stays", Field::Date, kFull, "<Click 0><Left>", "[1]2/05/1990", kFull,
       false, "h"},
      {"Left from the end position", Field::Date, kFull, "<End><Left>", "12/05/199[0]", kFull,
       false, "hh"},
      {"Left from a separator cell", Field::Date, kFull, "<Click 5><Left>", "12/0[5]/1990", kFull,
       false, "h"},
      {"Right passes a separator", Field::Date, kFull, "<Click 1><Right>", "12/[0]5/1990", kFull,
       false, "h"},
      {"Right on the last cell goes to the end", Field::Date, kFull, "<Click 9><Right>",
       "12/05/1990|", kFull, false, "h"},
      {"Right at the end stays", Field::Date, kFull, "<End><Right>", "12/05/1990|", kFull, false,
       "hh"},
      {"Left cancels a selection", Field::Date, kFull, "<Tab><Left>", "[1]2/05/1990", kFull, false,
       "h"},
      {"Right cancels a selection", Field::Date, kFull, "<Tab><Right>", "12/05/199[0]", kFull,
       false, "h"},
      {"Left cancels a drag", Field::Date, kFull, "<Drag 1 6><Left>", "1[2]/05/1990", kFull, false,
       "h"},
      {"Home", Field::Date, kFull, "<Click 7><Home>", "[1]2/05/1990", kFull, false, "h"},
      {"End", Field::Date, kFull, "<Click 7><End>", "12/05/1990|", kFull, false, "h"},
      {"Shift+Right from the caret", Field::Date, kFull, "<Click 3><S-Right>", "12/[05]/1990",
       kFull, false, "h"},
      {"Shift+Right twice", Field::Date, kFull, "<Click 3><S-Right><S-Right>", "12/[05/]1990",
       kFull, false, "hh"},
      {"Shift+Left from the caret", Field::Date, kFull, "<Click 3><S-Left>", "12[/0]5/1990", kFull,
       false, "h"},
      {"Shift+Left on the first cell", Field::Date, kFull, "<Click 0><S-Left>", "[1]2/05/1990",
       kFull, false, "h"},
      {"Shift+Left from the end position", Field::Date, kFull, "<End><S-Left>", "12/05/199[0]",
       kFull, false, "hh"},
      {"Shift+Left twice from the end", Field::Date, kFull, "<End><S-Left><S-Left>", "12/05/19[90]",
       kFull, false, "hhh"},
      {"Shift+Home", Field::Date, kFull, "<Click 4><S-Home>", "[12/05]/1990", kFull, false, "h"},
      {"Shift+End", Field::Date, kFull, "<Click 4><S-End>", "12/0[5/1990]", kFull, false, "h"},
      {"Shift+Home from the end selects all", Field::Date, kFull, "<End><S-Home>", "[12/05/1990]",
       kFull, false, "hh"},
      {"Shift+Left shrinks a Tab selection", Field::Date, kFull, "<Tab><S-Left>", "[12/05/199]0",
       kFull, false, "h"},
      {"shrinking back to one cell gives the caret", Field::Date, kFull,
       "<Click 3><S-Right><S-Right><S-Left><S-Left>", "12/[0]5/1990", kFull, false, "hhhh"},
      {"and on past it", Field::Date, kFull, "<Click 3><S-Right><S-Right><S-Left><S-Left><S-Left>",
       "12[/0]5/1990", kFull, false, "hhhhh"},
      {"Shift+Right at the end", Field::Date, kFull, "<End><S-Right><S-End>", "12/05/1990|", kFull,
       false, "hhh"},
  };
  CheckKeyCases(kCases);
}

// Positions lie between cells and run from 0 to Size(). The caret on cell 4 has its anchor at 4
// and its cursor at 5, while at the end position both are 10. Equal highlights can differ here:
// Tab gives 0 and 10, and Shift+Home from the end gives 10 and 0.
TEST(MaskModel, ShiftMovesTheCursorEnd) {
  // Where the moving end lies decides what the next Shift key does.
  const struct {
    const char* script;
    int anchor;
    int cursor;
  } kCases[] = {
      {"<Click 3><S-Right>", 3, 5},
      {"<Click 3><S-Left>", 4, 2},
      {"<End><S-Home>", 10, 0},
      {"<Tab>", 0, 10},
      {"<Drag 6 2>", 6, 2},
      {"<Click 4>", 4, 5},
      {"<End>", 10, 10},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.script);
    MaskModel m = MakeField(Field::Date, kFull);
    Replay(m, c.script);
    EXPECT_EQ(m.SelectionAnchor(), c.anchor);
    EXPECT_EQ(m.CursorPosition(), c.cursor);
  }
}

// Delete clears and leaves the highlight where it is, even over several cells. Backspace on a
// caret goes back to the previous digit cell and clears that one: from cell 6 it passes the
// separator and empties cell 4. Where no digit cell is affected, the field stays unchanged.
TEST(MaskModel, DeleteAndBackspace) {
  // After Delete of a selection the highlight still covers the blank cells, so the next digit goes
  // to its lower end: "<Drag 1 7><Del>5" puts 5 in cell 1.
  const KeyCase kCases[] = {
      {"Delete clears the caret cell", Field::Date, kFull, "<Click 3><Del>", "12/[_]5/1990",
       "12/ 5/1990", true, "h"},
      {"Delete moves nothing", Field::Date, kFull, "<Click 3><Del><Del>", "12/[_]5/1990",
       "12/ 5/1990", true, "hh"},
      {"Delete at the end position", Field::Date, kFull, "<End><Del>", "12/05/1990|", kFull, false,
       "hh"},
      {"Delete on a separator cell", Field::Date, kFull, "<Click 2><Del>", "12[/]05/1990", kFull,
       false, "h"},
      {"Delete clears a selection and keeps it", Field::Date, kFull, "<Drag 1 7><Del>",
       "1[_/__/_]990", "1 /  / 990", true, "h"},
      {"Delete after Tab empties the field", Field::Date, kFull, "<Tab><Del>", "[__/__/____]",
       "  /  /    ", true, "h"},
      {"typing after Delete of a selection", Field::Date, kFull, "<Drag 1 7><Del>5", "15/[_]_/_990",
       "15/  / 990", true, "hh"},
      {"Delete in a number field", Field::Number, "123", "<Click 1><Del>", "1[_]3", "1 3", true,
       "h"},
      {"Backspace clears the previous digit cell", Field::Date, kFull, "<Click 6><Bs>",
       "12/0[_]/1990", "12/0 /1990", true, "h"},
      {"Backspace on the first cell", Field::Date, kFull, "<Click 0><Bs>", "[1]2/05/1990", kFull,
       false, "h"},
      {"Backspace from the end position", Field::Date, kFull, "<End><Bs><Bs>", "12/05/19[_]_",
       "12/05/19  ", true, "hhh"},
      {"Backspace on a separator cell", Field::Date, kFull, "<Click 2><Bs>", "1[_]/05/1990",
       "1 /05/1990", true, "h"},
      {"Backspace on a selection acts as Delete", Field::Date, kFull, "<Drag 3 7><Bs>",
       "12/[__/_]990", "12/  / 990", true, "h"},
  };
  CheckKeyCases(kCases);
}

// Paste clears the highlight, then lays the text in from its lower end. In a digit cell every
// character uses up the cell, but only 0-9 fills it. At a separator cell a matching separator is
// used up, and any other character goes on to the next digit cell. So "1/2" puts 1 in cell 0,
// spends "/" on cell 1 and puts 2 in cell 3.
TEST(MaskModel, Paste) {
  // Unlike typing, a paste may leave the caret on a separator cell, as "12" does. It also sets the
  // content Escape returns to, although the field counts as changed: after "12/05/19" and a typed
  // 3, Escape removes only the 3.
  const KeyCase kCases[] = {
      {"a date with separators", Field::Date, nullptr, "<Tab><Paste 12/05/1990>", "12/05/1990|",
       kFull, true, "h"},
      {"a date without separators", Field::Date, nullptr, "<Tab><Paste 12051990>", "12/05/1990|",
       kFull, true, "h"},
      {"a short text clears the rest of the selection", Field::Date, kFull, "<Tab><Paste 12>",
       "12[/]__/____", "12/  /    ", true, "h"},
      {"an empty text only clears", Field::Date, kFull, "<Tab><Paste >", "[_]_/__/____",
       "  /  /    ", true, "h"},
      {"a separator in a digit cell leaves it unfilled", Field::Date, nullptr, "<Tab><Paste 1/2>",
       "1_/2[_]/____", "1 /2 /    ", true, "h"},
      {"another separator is no separator", Field::Date, nullptr, "<Tab><Paste 5-6-2000>",
       "5_/6_/2000|", "5 /6 /2000", true, "h"},
      {"into the caret cell and on", Field::Date, kFull, "<Click 3><Paste 7>", "12/7[5]/1990",
       "12/75/1990", true, "h"},
      {"writing stops at the end of the field", Field::Date, kFull, "<Click 8><Paste 2024>",
       "12/05/1920|", "12/05/1920", true, "h"},
      {"at the end position nothing happens", Field::Date, kFull, "<End><Paste 12>", "12/05/1990|",
       kFull, false, "hh"},
      {"into a selection in the middle", Field::Date, kFull, "<Drag 3 5><Paste 9>", "12/9[_]/1990",
       "12/9 /1990", true, "h"},
      {"from a separator cell", Field::Date, "12/  /    ", "<Click 2><Paste /05>", "12/05[/]____",
       "12/05/    ", true, "h"},
      {"with the field's own separator", Field::DotDate, nullptr, "<Tab><Paste 1.2/3>",
       "1_.2_.3[_]__", "1 .2 .3   ", true, "h"},
      {"Escape returns to the pasted content", Field::Date, nullptr, "<Tab><Paste 12/05/19>3<Esc>",
       "[1]2/05/19__", "12/05/19  ", false, "hhh"},
      {"a number", Field::Number, nullptr, "<Tab><Paste 42>", "42[_]", "42", true, "h"},
      {"a number too long for the field", Field::Number, nullptr, "<Tab><Paste 12345>", "123|",
       "123", true, "h"},
  };
  CheckKeyCases(kCases);
}

TEST(MaskModel, PasteNonAscii) {
  // Each character takes one cell, whatever its size; none but 0-9 fills one.
  const struct {
    const char* name;
    // Empty in the rows about lone surrogates, which are run in UTF-16 only.
    std::u32string utf32;
    std::u16string utf16;
    const char* shown;
  } kCases[] = {
      {"a character outside the basic plane",
       U"\U0001F600"
       U"1",
       u"\U0001F600"
       u"1",
       "_1[/]__/____"},
      {"fullwidth and Arabic-Indic digits", U"\uFF11\u0663/05", u"\uFF11\u0663/05", "__/05[/]____"},
      {"a lone surrogate", U"", std::u16string{char16_t(0xD800)} + u"1", "_1[/]__/____"},
      {"a lone low surrogate", U"", std::u16string{char16_t(0xDC00), u'7'}, "_7[/]__/____"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (!c.utf32.empty()) {
      MaskModel m = MakeField(Field::Date, nullptr);
      m.FocusIn(FocusReason::Tab);
      m.Paste(c.utf32);
      EXPECT_EQ(Shown(m), c.shown) << "UTF-32";
    }
    // A new model, so that the UTF-16 paste cannot profit from cells the UTF-32 paste has filled.
    MaskModel m = MakeField(Field::Date, nullptr);
    m.FocusIn(FocusReason::Tab);
    m.Paste(c.utf16);
    EXPECT_EQ(Shown(m), c.shown) << "UTF-16";
  }
}

TEST(MaskModel, HugePaste) {
  // A text of millions of characters: the result is that of its beginning.
  std::u32string text = U"12/05/1990";
  // Keeps the ten characters of the date and appends sevens up to eight million. The date alone
  // fills the field, so no seven may show.
  text.resize(8'000'000, U'7');
  MaskModel m = MakeField(Field::Date, nullptr);
  m.FocusIn(FocusReason::Tab);
  m.Paste(text);
  EXPECT_EQ(Shown(m), "12/05/1990|");

  // Tests the UTF-16 form of Paste on the shorter field, where three of the eight million
  // characters are enough.
  const std::u16string text16(8'000'000, u'4');
  MaskModel n = MakeField(Field::Number, nullptr);
  n.FocusIn(FocusReason::Tab);
  n.Paste(text16);
  EXPECT_EQ(Shown(n), "444|");
}

#ifdef ORVANE_HAVE_MMAN
TEST(MaskModel, PasteReadsNoFurtherThanTheField) {
  // The text claims a quarter of a gigabyte, but only its first page may be
  // read: reading on past what the cells can take faults.
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t bytes = std::size_t{1} << 28;
  // Reserves address space with no access allowed. The views below can then claim the full length
  // while hardly any memory is used.
  void* region =
      mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(region, MAP_FAILED);
  // Opens the first page alone. It must succeed before the fill below, which would otherwise fault
  // in the test's own code.
  ASSERT_EQ(mprotect(region, page, PROT_READ | PROT_WRITE), 0);

  auto* utf32 = static_cast<char32_t*>(region);
  std::fill(utf32, utf32 + page / sizeof(char32_t), U'9');
  MaskModel m = MakeField(Field::Date, nullptr);
  m.FocusIn(FocusReason::Tab);
  // The view's length is that of the whole region, 67,108,864 characters, so Paste cannot tell
  // from it where the readable part ends.
  m.Paste(std::u32string_view(utf32, bytes / sizeof(char32_t)));
  EXPECT_EQ(Shown(m), "99/99/9999|");

  // The same memory is used again for UTF-16. The fill has to come first, replacing the 32-bit
  // characters left in the page.
  auto* utf16 = static_cast<char16_t*>(region);
  std::fill(utf16, utf16 + page / sizeof(char16_t), u'8');
  // The first paste left the caret at the end position, where a paste does nothing. Highlighting
  // all cells again makes the second one start at cell 0.
  m.FocusIn(FocusReason::Tab);
  m.Paste(std::u16string_view(utf16, bytes / sizeof(char16_t)));
  EXPECT_EQ(Shown(m), "88/88/8888|");

  munmap(region, bytes);
}
#endif

// The copied text is the highlighted part of the display, so unfilled cells come out as the blank
// character and not as the spaces of the text value. A caret copies its one cell, even a
// separator, and the end position copies nothing. A drag from 4 to 1 copies cells 1 to 3, "2/0".
TEST(MaskModel, CopyText) {
  const struct {
    Field field;
    const char* start;
    const char* script;
    const char* copied;
  } kCases[] = {
      {Field::Date, kFull, "<Tab>", kFull},
      {Field::Date, nullptr, "<Tab>", "__/__/____"},
      {Field::Date, kFull, "<Click 3>", "0"},
      {Field::Date, kFull, "<Click 2>", "/"},
      {Field::Date, kFull, "<End>", ""},
      {Field::Date, kFull, "<Drag 4 1>", "2/0"},
      {Field::Date, "1 /  /    ", "<Drag 0 4>", "1_/_"},
      {Field::DotDate, kFull, "<Drag 4 7>", "5.1"},
      {Field::Number, nullptr, "<Tab>", "0__"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.script);
    MaskModel m = MakeField(c.field, c.start);
    Replay(m, c.script);
    EXPECT_EQ(m.CopyText(), c.copied);
  }
}

// An unchanged field passes whatever it holds. In a changed one the cells marked 0 in the mask
// must be filled and those marked 9 may stay blank, so a date needs its four year digits and the
// number field needs none. On failure the caret goes to the first blank year cell: after "120519"
// that is cell 8.
TEST(MaskModel, Validation) {
  const struct {
    const char* name;
    Field field;
    const char* start;
    const char* script;
    bool passes;
    const char* shown;  // after the validation
  } kCases[] = {
      {"an unchanged empty field", Field::Date, nullptr, "<Tab>", true, "[__/__/____]"},
      {"an unchanged incomplete year", Field::Date, "12/05/19  ", "<Tab>", true, "[12/05/19__]"},
      {"only the year typed", Field::Date, nullptr, "<Tab>//1990", true, "__/__/1990|"},
      {"a full date", Field::Date, nullptr, "<Tab>12051990", true, "12/05/1990|"},
      {"only the day typed", Field::Date, nullptr, "<Tab>12", false, "12/__/[_]___"},
      {"two year digits", Field::Date, nullptr, "<Tab>120519", false, "12/05/19[_]_"},
      {"a hole in the year", Field::Date, kFull, "<Click 7><Del><End>", false, "12/05/1[_]90"},
      {"an emptied field", Field::Date, kFull, "<Tab><Del>", false, "__/__/[_]___"},
      {"a pasted incomplete year", Field::Date, nullptr, "<Tab><Paste 1/1/20>", false,
       "1_/1_/20[_]_"},
      {"an emptied number field", Field::Number, nullptr, "<Tab><Del>", true, "[___]"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    MaskModel m = MakeField(c.field, c.start);
    Replay(m, c.script);
    // Content and changed state are noted before the call, because a validation, passed or failed,
    // may move the highlight and nothing else.
    const std::string before = m.Display();
    const bool changed = m.Changed();
    if (c.passes) {
      EXPECT_NO_THROW(m.Validate());
    } else {
      EXPECT_THROW(m.Validate(), EDBEditError);
    }
    EXPECT_EQ(Shown(m), c.shown);
    EXPECT_EQ(m.Display(), before) << "validation keeps the content";
    EXPECT_EQ(m.Changed(), changed) << "validation keeps the changed state";
  }
}

// A year-first order: the four year cells come first, then month and day,
// under the same cell rules.
TEST(MaskModel, YearFirstDate) {
  // The year takes cells 0 to 3, so the separators are at 4 and 7. In "18-6-6" the first separator
  // jumps from cell 2 to 5 and the second from 6 to 8, which leaves the last two year cells blank.
  const KeyCase kCases[] = {
      {"an empty field", Field::YearFirstDate, nullptr, "", "[_]___-__-__", "    -  -  ", false,
       ""},
      {"any year can be typed", Field::YearFirstDate, nullptr, "<Tab>18410606", "1841-06-06|",
       "1841-06-06", true, "hhhhhhhh"},
      {"the separator jumps from the year to the month", Field::YearFirstDate, nullptr,
       "<Tab>18-6-6", "18__-6_-6[_]", "18  -6 -6 ", true, "hhhhhh"},
      {"no separator to the right of the day", Field::YearFirstDate, nullptr, "<Tab>--1-",
       "____-__-1[_]", "    -  -1 ", true, "hhhb"},
      {"a paste fills the year first", Field::YearFirstDate, nullptr, "<Tab><Paste 1990-03-15>",
       "1990-03-15|", "1990-03-15", true, "h"},
  };
  CheckKeyCases(kCases);

  // Validation looks at the four year cells only.
  const struct {
    const char* script;
    bool passes;
    const char* shown;
  } kValidation[] = {
      {"<Tab>1841", true, "1841-[_]_-__"},
      {"<Tab>184106", true, "1841-06-[_]_"},
      {"<Tab>19", false, "19[_]_-__-__"},
      {"<Tab>-0606", false, "[_]___-06-06"},
  };
  for (const auto& c : kValidation) {
    SCOPED_TRACE(c.script);
    MaskModel m = MakeField(Field::YearFirstDate, nullptr);
    Replay(m, c.script);
    if (c.passes) {
      EXPECT_NO_THROW(m.Validate());
    } else {
      // Filled month and day cells do not make up for a blank year cell.
      EXPECT_THROW(m.Validate(), EDBEditError);
    }
    EXPECT_EQ(Shown(m), c.shown);
  }

  // Month-first and day-first orders keep their masks.
  for (const DateOrder order : {DateOrder::MonthDayYear, DateOrder::DayMonthYear}) {
    // Both orders have two digits, two digits and then the year, so one mask fits either.
    EXPECT_EQ(DateFieldFor(order).edit_mask, kDateMask);
    EXPECT_EQ(DateFieldFor(order).start_text, "  /  /    ");
  }
}

TEST(MaskModel, ValidationError) {
  MaskModel m = MakeField(Field::Date, nullptr);
  m.FocusIn(FocusReason::Tab);
  // One digit makes the field changed and leaves the year blank; without it Validate() would pass.
  m.TypeChar(U'1');
  try {
    m.Validate();
    // Ends the test if nothing was thrown, since the checks on the error would otherwise be
    // skipped unnoticed.
    FAIL() << "no error";
  } catch (const Exception& e) {
    // The error is caught as its base type and must still give its own class name. The message
    // itself has no final full stop; ShownMessage adds it.
    EXPECT_STREQ(e.what(), "Invalid input value.  Use escape key to abandon changes");
    EXPECT_STREQ(e.ClassName(), "EDBEditError");
    EXPECT_EQ(ShownMessage(e), "Invalid input value.  Use escape key to abandon changes.");
  }
}

// Escape goes back to the content noted at the last focus-in or paste, whichever came later; a
// Restored focus does not count. In "<Tab>1<Backtab>2<Esc>" the second focus-in notes
// "1_/__/____", the 2 replaces everything, and Escape brings the 1 back.
TEST(MaskModel, EscapeAndEnter) {
  // Escape also puts the caret on the first cell and makes the field unchanged, so a second Escape
  // or an Enter goes on to the window. Enter in a changed field is never passed on: it gives h if
  // the validation passes and e if it throws, with the content kept either way.
  const KeyCase kCases[] = {
      {"Escape in an unchanged field goes on", Field::Date, nullptr, "<Esc>", "[_]_/__/____",
       "  /  /    ", false, "p"},
      {"Escape restores the content of the focus-in", Field::Date, kFull, "<Tab>7<Esc>",
       "[1]2/05/1990", kFull, false, "hh"},
      {"after Escape the field is unchanged", Field::Date, kFull, "<Tab>7<Esc><Esc>",
       "[1]2/05/1990", kFull, false, "hhp"},
      {"every focus-in counts", Field::Date, nullptr, "<Tab>1<Backtab>2<Esc>", "[1]_/__/____",
       "1 /  /    ", false, "hhh"},
      {"from the window", Field::Date, nullptr, "<Tab>1<Other>2<Esc>", "[1]_/__/____", "1 /  /    ",
       false, "hhh"},
      {"a mouse focus-in counts", Field::Date, nullptr, "<Tab>1<Mouse><Click 3>5<Esc>",
       "[1]_/__/____", "1 /  /    ", false, "hhh"},
      {"the focus put back does not count", Field::Date, nullptr, "<Tab>1<Restored>2<Esc>",
       "[_]_/__/____", "  /  /    ", false, "hhh"},
      {"the focus put back selects nothing", Field::Date, nullptr, "<Tab>1<Restored>",
       "1[_]/__/____", "1 /  /    ", true, "h"},
      {"a paste after the focus-in wins", Field::Date, nullptr, "<Tab>1<Home><Paste 3>4<Esc>",
       "[3]_/__/____", "3 /  /    ", false, "hhhhh"},
      {"a focus-in after the paste wins", Field::Date, nullptr, "<Paste 3>4<Tab>5<Esc>",
       "[3]4/__/____", "34/  /    ", false, "hhhh"},
      {"Enter in an unchanged field goes on", Field::Date, nullptr, "<Tab><Enter>", "[__/__/____]",
       "  /  /    ", false, "p"},
      {"Enter in a changed field validates", Field::Date, nullptr, "<Tab>12<Enter>", "12/__/[_]___",
       "12/  /    ", true, "hhe"},
      {"Enter is kept even when it passes", Field::Date, nullptr, "<Tab>//1990<Enter>",
       "__/__/1990|", "  /  /1990", true, "hhhhhhh"},
      {"Enter after Escape goes on", Field::Date, nullptr, "<Tab>1<Esc><Enter>", "[_]_/__/____",
       "  /  /    ", false, "hhp"},
      {"Enter in a changed number field", Field::Number, nullptr, "<Tab>5<Enter>", "5[_]_", "5",
       true, "hh"},
  };
  CheckKeyCases(kCases);
}

// A mouse focus-in leaves the highlight alone, so the click that follows decides where the caret
// goes. Positions outside the field are limited to its ends: a click at 40 gives position 10, and
// a drag from -3 to 40 covers all ten cells.
TEST(MaskModel, FocusIn) {
  const KeyCase kCases[] = {
      {"Tab selects all", Field::Date, kFull, "<Click 4><Tab>", "[12/05/1990]", kFull, false, ""},
      {"Shift+Tab selects all", Field::Date, kFull, "<Click 4><Backtab>", "[12/05/1990]", kFull,
       false, ""},
      {"the window selects all", Field::Number, nullptr, "<End><Other>", "[0__]", "0", false, "h"},
      {"a mouse focus-in leaves the caret to the click", Field::Date, kFull,
       "<Click 4><Mouse><Click 7>", "12/05/1[9]90", kFull, false, ""},
      {"a click past the end is the end position", Field::Date, kFull, "<Tab><Click 40>",
       "12/05/1990|", kFull, false, ""},
      {"a drag past either end", Field::Date, kFull, "<Drag -3 40>", "[12/05/1990]", kFull, false,
       ""},
  };
  CheckKeyCases(kCases);
}

// Whether unfilled cells at the end are read out depends on the mask. The date keeps them, so
// "12/05/19__" reads with two spaces at the end, while the number field drops them. Blanks in
// front of or between digits stay as spaces in both fields.
TEST(MaskModel, TextValue) {
  const struct {
    Field field;
    const char* display;
    const char* text;
  } kCases[] = {
      {Field::Date, "__/__/____", "  /  /    "},
      {Field::Date, "12/05/1990", "12/05/1990"},
      {Field::Date, "_1/05/1990", " 1/05/1990"},
      {Field::Date, "1_/05/1990", "1 /05/1990"},
      {Field::Date, "12/05/19__", "12/05/19  "},
      {Field::Date, "12/__/1990", "12/  /1990"},
      {Field::DotDate, "1_.05.1990", "1 .05.1990"},
      {Field::Number, "0__", "0"},
      {Field::Number, "12_", "12"},
      {Field::Number, "_12", " 12"},
      {Field::Number, "1_2", "1 2"},
      {Field::Number, "__1", "  1"},
      {Field::Number, "___", ""},
      {Field::Number, "123", "123"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.display);
    // The display string itself serves as start text, since the blank character is laid in as an
    // unfilled cell.
    MaskModel m = MakeField(c.field, c.display);
    // Stops the test if the start text was not laid in as written, because the comparisons after
    // it would then say nothing about Text().
    ASSERT_EQ(m.Display(), c.display);
    EXPECT_EQ(m.Text(), c.text);
    EXPECT_EQ(m.Text(), c.text) << "reading the text changes nothing";
    EXPECT_FALSE(m.Changed());
    // The start texts are laid in the way the text value reads them out.
    MaskModel again = MakeField(c.field, c.text);
    EXPECT_EQ(again.Display(), c.display);
  }
}

// With separators in the text, characters go in by position. A separator cell shows the field's
// own separator, a character that is no digit leaves its cell blank, and anything past the last
// cell is dropped.
TEST(MaskModel, SetText) {
  // The "!" rows fill from the end, so "5" shows as "__/_5" and "9876" loses its first digit. A
  // space counts as a character there: "12 " is three characters for three cells and shows as
  // "12_".
  const struct {
    const char* mask;
    char separator;
    const char* text;
    const char* display;
  } kCases[] = {
      {kDateMask, '/', "  /  /    ", "__/__/____"},
      {kDateMask, '.', "  /  /    ", "__.__.____"},
      {kDateMask, '-', "12.05.1990", "12-05-1990"},
      {kDateMask, '/', "1x/0_/19", "1_/0_/19__"},
      {kDateMask, '/', "12/05/19901234", "12/05/1990"},
      {kNumberMask, '/', "0", "0__"},
      {kNumberMask, '/', "", "___"},
      {kNumberMask, '/', "98765", "987"},
      // With a leading "!" and no separators in the text, unfilled cells are
      // at the front.
      {"!999;0;_", '/', "12", "_12"},
      {"!999;0;_", '/', "12 ", "12_"},
      {"!999;0;_", '/', "9876", "876"},
      {"!99/99;0;_", '/', "1234", "12/34"},
      {"!99/99;0;_", '/', "5", "__/_5"},
      {"99/99;0;_", '/', "5", "5_/__"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.mask) + " <- \"" + c.text + "\"");
    MaskModel m(c.mask, c.separator);
    m.SetText(c.text);
    EXPECT_EQ(m.Display(), c.display);
  }
}

// For masks whose second part is 0, the separators are missing from the text, and "!" decides
// which side loses its blanks. With it the leading ones go: "__/_5" reads "5" and "1_/__" keeps
// its three spaces. Without it the trailing ones go, so "_1/__" reads " 1".
TEST(MaskModel, TextWithoutSeparators) {
  const struct {
    const char* mask;
    const char* display;
    const char* text;
  } kCases[] = {
      {"!99/99;0;_", "12/34", "1234"},
      {"!99/99;0;_", "__/_5", "5"},
      {"!99/99;0;_", "1_/__", "1   "},
      {"99/99;0;_", "_1/__", " 1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.mask) + " " + c.display);
    MaskModel m(c.mask, '/');
    m.SetText(c.text);
    EXPECT_EQ(m.Display(), c.display);
    // Text() must return exactly what SetText was given, so a value can pass through the field
    // unedited without changing.
    EXPECT_EQ(m.Text(), c.text);
  }
}

// A mask needs all three parts and at least one cell. The refused rows have a part missing, a
// blank that is not exactly one character, a 2 as the middle part, an unknown cell letter, or no
// cells at all.
TEST(MaskModel, Masks) {
  const struct {
    const char* mask;
    const char* display;  // nullptr: the mask is refused
  } kCases[] = {
      {"!99/99/0000;1;_", "__/__/____"},
      {"999;0;_", "___"},
      {"0;1;*", "*"},
      {"999;0;", nullptr},
      {"999;0;__", nullptr},
      {"999;2;_", nullptr},
      {"999", nullptr},
      {"999;0", nullptr},
      {"99a;0;_", nullptr},
      {"!;1;_", nullptr},
      {";1;_", nullptr},
      {"", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mask);
    if (c.display == nullptr) {
      // The refusal comes from the constructor, so no model with an unusable mask ever exists.
      EXPECT_THROW(MaskModel(c.mask, '/'), Exception);
    } else {
      // No text has been set here, which shows that a new model starts with every digit cell
      // blank.
      EXPECT_EQ(MaskModel(c.mask, '/').Display(), c.display);
    }
  }
}

// Before any focus-in the caret is on the first cell and nothing counts as changed, even when a
// start text has filled a cell. Size() counts separator cells too: eight digits and two separators
// make 10.
TEST(MaskModel, StartState) {
  MaskModel date = MakeField(Field::Date, nullptr);
  EXPECT_EQ(Shown(date), "[_]_/__/____");
  EXPECT_FALSE(date.Changed());
  EXPECT_EQ(date.Size(), 10);
  MaskModel number = MakeField(Field::Number, nullptr);
  EXPECT_EQ(Shown(number), "[0]__");
  EXPECT_EQ(number.Size(), 3);
}

}  // namespace
}  // namespace orvane
