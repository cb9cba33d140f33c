// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The order in which the focus moves between a window's controls. Standard
// C++ only: the window hands in which of its controls, in tab order, are tab
// stops, and gets back where the focus goes.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace orvane::form {

// Where the focus goes from the control at `from` (an index into the tab
// order, or nullopt when the focus is on no control of the order): to the
// next (`forward`) or previous control, wrapping around; with `stops_only`
// to the next or previous tab stop (`is_stop[i]`). nullopt when there is no
// such control. From outside the order, forward starts at the first control
// and backward at the last.
// Example (stops: yes, no, yes):
//   NextInTabOrder({true, false, true}, 0, true, true);         // 2
//   NextInTabOrder({true, false, true}, 0, true, false);        // 1
//   NextInTabOrder({true, false, true}, 2, true, true);         // 0
//   NextInTabOrder({true, false, true}, std::nullopt, false, true);  // 2
//   NextInTabOrder({false, false}, 0, true, true);                   // nullopt
std::optional<std::size_t> NextInTabOrder(const std::vector<bool>& is_stop,
                                          std::optional<std::size_t> from, bool forward,
                                          bool stops_only);

}  // namespace orvane::form
