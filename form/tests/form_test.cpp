// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The form without a toolkit: the fields' start texts in each regional
// order, the routes of the window's keys, and what Update does to the answer
// box.
#include "form/form.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace orvane::form {
namespace {

// Drives the form's logic with plain values and compares what it returns, so no window is needed.
// For keys, `RouteKey` gives a `Route`, `Describe` turns that into a sentence, and the sentence is
// compared with a literal or with one built by `FocusTo`. The tests share only the three constant
// settings. Time is passed in as well, through a fixed clock for Update and computed time points
// for the beeps, so no result depends on when the tests run.
const TFormatSettings kMonthFirst{'/', "M/d/yyyy"};
// Each of the three settings has its own separator, so a text made from the wrong one differs in
// its characters as well as in its order.
const TFormatSettings kDayFirst{'.', "dd.MM.yyyy"};
const TFormatSettings kYearFirst{'-', "yyyy-MM-dd"};

TEST(Form, StartTexts) {
  const struct {
    const char* name;
    TFormatSettings settings;
    const char* date;
    const char* shown;
  } kCases[] = {
      {"month first", kMonthFirst, "  /  /    ", "__/__/____"},
      {"day first", kDayFirst, "  .  .    ", "__.__.____"},
      {"year first: the year cells first", kYearFirst, "    -  -  ", "____-__-__"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const Field date : {Field::Birth, Field::Event}) {
      EXPECT_EQ(StartText(date, c.settings), c.date);
      EXPECT_EQ(MakeField(date, c.settings).Display(), c.shown);
    }
    // The single character fills the first of three digit cells and the other two stay unfilled,
    // which is why the start text "0" shows as "0__" and not as "__0".
    for (const Field number : {Field::Years, Field::Months, Field::Days}) {
      EXPECT_EQ(StartText(number, c.settings), "0");
      EXPECT_EQ(MakeField(number, c.settings).Display(), "0__");
    }
  }
}

TEST(Form, DateOrderWords) {
  EXPECT_EQ(DateOrderWords(kMonthFirst), "month/day/year");
  EXPECT_EQ(DateOrderWords(kDayFirst), "day.month.year");
  EXPECT_EQ(DateOrderWords(kYearFirst), "year-month-day");
  // Same separator as month first but the other order: the order must come from the pattern, and
  // one-letter day and month parts count like two-letter ones.
  EXPECT_EQ(DateOrderWords({'/', "d/M/yyyy"}), "day/month/year");
}

TEST(Form, AccessibleNames) {
  EXPECT_EQ(SpecOf(Field::Birth, DateOrder::MonthDayYear).accessible_name, "Date of birth");
  EXPECT_EQ(SpecOf(Field::Days, DateOrder::YearMonthDay).accessible_name, "Age at event, days");
}

// Turns a route into one comparable string, so that a failed check prints readable words.
// `validate_first` appears only for Update and Focus; for the other actions the string is the same
// whatever that flag holds.
std::string Describe(const Route& r) {
  switch (r.action) {
    case Action::None:
      return "none";
    case Action::Update:
      return r.validate_first ? "update after validating" : "update";
    case Action::About:
      return "about";
    case Action::Close:
      return "close";
    case Action::Focus:
      break;
  }
  // The control is written as its number because the focus may also land on a control after the
  // form's own, such as 13 or 14.
  std::string s = "focus " + std::to_string(static_cast<int>(r.focus));
  s += r.by == FocusBy::Tab ? " by tab" : r.by == FocusBy::Backtab ? " by backtab" : " by arrow";
  if (r.validate_first)
    s += " after validating";
  return s;
}

// Builds the expected sentence in exactly the wording of `Describe`; a change to one needs the
// same change in the other.
std::string FocusTo(Control c, const char* by, bool validate = false) {
  return "focus " + std::to_string(static_cast<int>(c)) + " by " + by +
         (validate ? " after validating" : "");
}

TEST(Form, Routes) {
  using C = Control;
  using K = WindowKey;
  // `checked` matters to Tab, which stops at a mode button only when it is the checked one, while
  // the arrows take the very next control. From Update (5) with no mode checked, Tab goes to Auto
  // Copy (9) but Right goes to the first mode button (6). Leaving a field by Tab, or pressing
  // Enter or Alt+U in one, asks for validation first; the same keys on other controls do not.
  const struct {
    const char* name;
    std::optional<Control> from;
    WindowKey key;
    bool modified;
    Mode checked;
    std::string route;
  } kCases[] = {
      {"Tab from a field validates it", C::Birth, K::Tab, false, Mode::kNone,
       FocusTo(C::Event, "tab", true)},
      {"Tab from Update, no mode checked, skips the mode buttons", C::Update, K::Tab, false,
       Mode::kNone, FocusTo(C::AutoCopy, "tab")},
      {"Tab from Update reaches the checked mode", C::Update, K::Tab, false, Mode::kBirth,
       FocusTo(C::ModeBirth, "tab")},
      {"Tab from the checked mode", C::ModeBirth, K::Tab, false, Mode::kBirth,
       FocusTo(C::AutoCopy, "tab")},
      {"Tab wraps from Close", C::Close, K::Tab, false, Mode::kNone, FocusTo(C::Birth, "tab")},
      {"Shift+Tab wraps from Birth", C::Birth, K::Backtab, false, Mode::kNone,
       FocusTo(C::Close, "backtab", true)},
      {"Shift+Tab back to the checked mode", C::AutoCopy, K::Backtab, false, Mode::kEvent,
       FocusTo(C::ModeEvent, "backtab")},
      {"Tab from no control", std::nullopt, K::Tab, false, Mode::kNone, FocusTo(C::Birth, "tab")},
      {"Enter on a field", C::Years, K::Enter, false, Mode::kNone, "update after validating"},
      {"Enter on the answer box", C::Answer, K::Enter, false, Mode::kNone, "update"},
      {"Enter on a mode button", C::ModeAge, K::Enter, false, Mode::kAge, "update"},
      {"Enter on About", C::About, K::Enter, false, Mode::kNone, "about"},
      {"Enter on Close", C::Close, K::Enter, false, Mode::kNone, "close"},
      {"Shift+Enter presses nothing", C::About, K::Enter, true, Mode::kNone, "none"},
      {"Enter with no control", std::nullopt, K::Enter, false, Mode::kNone, "update"},
      {"Alt+U from a field", C::Event, K::AltU, false, Mode::kNone, "update after validating"},
      {"Alt+U from About", C::About, K::AltU, false, Mode::kNone, "update"},
      {"Right on Update: the next control, stop or not", C::Update, K::Right, false, Mode::kNone,
       FocusTo(C::ModeAge, "arrow")},
      {"Down on a mode button", C::ModeAge, K::Down, false, Mode::kNone,
       FocusTo(C::ModeBirth, "arrow")},
      {"Up on the check box", C::AutoCopy, K::Up, false, Mode::kNone,
       FocusTo(C::ModeEvent, "arrow")},
      {"Left on Update", C::Update, K::Left, false, Mode::kNone, FocusTo(C::Days, "arrow")},
      {"Right on Close wraps", C::Close, K::Right, false, Mode::kNone, FocusTo(C::Birth, "arrow")},
      {"an arrow in the answer box stays there", C::Answer, K::Right, false, Mode::kNone, "none"},
      {"an arrow in a field stays there", C::Birth, K::Down, false, Mode::kNone, "none"},
      {"Shift+Right on a button", C::Update, K::Right, true, Mode::kNone, "none"},
      {"Escape presses nothing", C::Answer, K::Escape, false, Mode::kNone, "none"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(RouteKey(c.from, c.key, c.modified, c.checked)), c.route);
  }
}

// A tab order with controls of the front end's own after the form's (two of
// them), and no Close button, as on the page.
TEST(Form, RoutesWithControlsOfTheFrontEnd) {
  // Fifteen entries: the form's controls at 0 to 12, then two more at 13 and 14. Clearing Close
  // (12) leaves a gap between About (11) and the first added control.
  std::vector<bool> present(kControlCount + 2, true);
  present[static_cast<std::size_t>(Control::Close)] = false;
  // `present` is captured by reference, so the change made to it further down is seen by later
  // calls.
  const auto route = [&](std::optional<std::size_t> from, WindowKey key) {
    return Describe(RouteKey(from, key, false, Mode::kNone, present));
  };
  const std::size_t about = static_cast<std::size_t>(Control::About);
  const std::size_t first_own = kControlCount, second_own = kControlCount + 1;
  EXPECT_EQ(route(about, WindowKey::Tab), "focus 13 by tab");
  EXPECT_EQ(route(second_own, WindowKey::Tab), "focus 0 by tab");
  // Going back from 0 wraps to the end of the longer order, 14, and still validates because 0 is
  // the birth field.
  EXPECT_EQ(route(std::size_t{0}, WindowKey::Backtab), "focus 14 by backtab after validating");
  // From 13 the absent Close at 12 is passed over, which leaves About at 11.
  EXPECT_EQ(route(first_own, WindowKey::Backtab), "focus 11 by backtab");
  // Enter and the arrows on the front end's own controls are theirs.
  EXPECT_EQ(route(first_own, WindowKey::Enter), "none");
  EXPECT_EQ(route(first_own, WindowKey::Right), "none");
  // Alt+U works from an added control too, and since that is no field there is nothing to validate
  // first.
  EXPECT_EQ(route(first_own, WindowKey::AltU), "update");
  // The arrows pass over what is not there.
  EXPECT_EQ(route(about, WindowKey::Right), "focus 13 by arrow");
  // One of the own controls hidden: passed over.
  present[first_own] = false;
  // From 11, both 12 and 13 are now absent, so the focus lands on 14.
  EXPECT_EQ(route(about, WindowKey::Tab), "focus 14 by tab");
}

TEST(Form, AtMostOneBeepIn100Milliseconds) {
  using std::chrono::milliseconds;
  // The clock's zero point. The first beep must sound even here, so a limiter that took zero as
  // the time of an earlier beep would fail the first row.
  const std::chrono::steady_clock::time_point t0{};
  const struct {
    int at_ms;
    bool sounds;
  } kBeeps[] = {{0, true},    {1, false},  {99, false},  {100, true},  {150, false},
                {199, false}, {200, true}, {5000, true}, {5099, false}};
  // One limiter serves all rows in order, because each answer depends on the last beep that
  // sounded. The gap is inclusive: 100 sounds after 0. Refused beeps do not restart it: 99 is
  // refused, yet 100 sounds.
  BeepLimiter limiter;
  for (const auto& b : kBeeps) {
    SCOPED_TRACE(b.at_ms);
    EXPECT_EQ(limiter.Sound(t0 + milliseconds(b.at_ms)), b.sounds);
  }
  // A flood within one gap: one beep.
  BeepLimiter flood;
  int sounded = 0;
  // A million calls one nanosecond apart span less than one millisecond, so only the first may
  // sound.
  for (int i = 0; i < 1000000; ++i)
    sounded += flood.Sound(t0 + std::chrono::nanoseconds(i)) ? 1 : 0;
  EXPECT_EQ(sounded, 1);
}

TEST(Form, Update) {
  const FixedClock today{std::chrono::year{2026} / 12 / 22};
  using Texts = std::array<std::string, kFieldCount>;
  // The order is that of the fields: birth, event, years, months, days.
  const Texts age = {"03/15/1950", "03/15/1990", "0", "0", "0"};

  UpdateEffect e = RunUpdate(Mode::kAge, age, false, kMonthFirst, today);
  EXPECT_FALSE(e.error);
  // The two dates share month and day, so the difference is 1990 - 1950 = 40 whole years with no
  // months or days left over.
  EXPECT_EQ(e.answer, "Years 40 Months 0 Days 0");
  EXPECT_FALSE(e.select_and_copy);

  // Auto Copy copies the answer box whatever it holds, with no mode too.
  e = RunUpdate(Mode::kNone, age, true, kMonthFirst, today);
  EXPECT_FALSE(e.error);
  // An empty optional means that the command produced no answer, which is different from an empty
  // answer text.
  EXPECT_EQ(e.answer, std::nullopt);
  EXPECT_TRUE(e.select_and_copy);

  // An error ends the command: no answer, nothing copied.
  e = RunUpdate(Mode::kAge, {"02/30/1950", "03/15/1990", "0", "0", "0"}, true, kMonthFirst, today);
  // February never has 30 days, so this birth date is an error although its digits are complete.
  // Auto Copy is on in this call, so the check that nothing is copied shows that the error
  // overrides it.
  ASSERT_TRUE(e.error);
  EXPECT_EQ(e.answer, std::nullopt);
  EXPECT_FALSE(e.select_and_copy);
}

}  // namespace
}  // namespace orvane::form
