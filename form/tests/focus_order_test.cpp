// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Where the focus goes along a tab order.
#include "form/focus_order.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orvane::form {
namespace {

// Runs `NextInTabOrder` over small hand-made lists of flags, one flag per control in tab order,
// and compares the index that comes back. A table holds the start index, the direction and whether
// non-stops are passed over, and a loop checks each row under its own name. Both constants are the
// empty optional: as a start it means outside the order, as a result it means that no control
// takes the focus.
constexpr std::optional<std::size_t> kOutside = std::nullopt;
constexpr std::optional<std::size_t> kNowhere = std::nullopt;

TEST(FocusOrder, NextInTabOrder) {
  // The main window's order with no radio button checked: fields, Update,
  // three radio buttons (no stops), Auto Copy, Answer, About, Close.
  const std::vector<bool> window = {true,  true,  true, true, true, true, false,
                                    false, false, true, true, true, true};
  // Differs from `window` only at index 7, a radio button that is now a stop, so Tab from 5 ends
  // at 7 here and at 9 there.
  const std::vector<bool> one_checked = {true, true,  true, true, true, true, false,
                                         true, false, true, true, true, true};
  // The stop lies between two non-stops, so a search from outside must pass one in either
  // direction, and a search from index 1 comes round to 1 again.
  const std::vector<bool> lone = {false, true, false};
  const std::vector<bool> none = {false, false, false};
  const struct {
    const char* name;
    // Rows share the vectors above by reference, so those must outlive the table.
    const std::vector<bool>& stops;
    std::optional<std::size_t> from;
    bool forward;
    bool stops_only;
    std::optional<std::size_t> expected;
  } kCases[] = {
      {"Tab to the next stop", window, 0, true, true, 1},
      {"Tab from Update passes the unchecked radio buttons", window, 5, true, true, 9},
      {"Tab from Update stops at the checked radio button", one_checked, 5, true, true, 7},
      {"Tab from the checked radio button to Auto Copy", one_checked, 7, true, true, 9},
      {"Shift+Tab from Auto Copy back to the checked one", one_checked, 9, false, true, 7},
      {"Shift+Tab from Auto Copy passes unchecked ones", window, 9, false, true, 5},
      {"Tab wraps from Close to Birth", window, 12, true, true, 0},
      {"Shift+Tab wraps from Birth to Close", window, 0, false, true, 12},
      {"an arrow goes to the next control, stop or not", window, 5, true, false, 6},
      {"an arrow back goes to the previous control", window, 9, false, false, 8},
      {"an arrow wraps too", window, 12, true, false, 0},
      {"from outside the order, forward: the first stop", window, kOutside, true, true, 0},
      {"from outside the order, backward: the last stop", window, kOutside, false, true, 12},
      {"from outside, forward past leading non-stops", lone, kOutside, true, true, 1},
      {"an index past the end counts as outside", lone, 7, false, true, 1},
      {"the only stop keeps the focus", lone, 1, true, true, 1},
      {"no stop at all", none, 1, true, true, kNowhere},
      {"no stop at all, from outside", none, kOutside, false, true, kNowhere},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NextInTabOrder(c.stops, c.from, c.forward, c.stops_only), c.expected);
  }
  // With no entries there is nothing to wrap to, so the result is empty even when non-stops would
  // be accepted.
  EXPECT_EQ(NextInTabOrder({}, kOutside, true, false), kNowhere);
}

}  // namespace
}  // namespace orvane::form
