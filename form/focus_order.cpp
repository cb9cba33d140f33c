// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "form/focus_order.h"

namespace orvane::form {

std::optional<std::size_t> NextInTabOrder(const std::vector<bool>& is_stop,
                                          std::optional<std::size_t> from, bool forward,
                                          bool stops_only) {
  const std::size_t n = is_stop.size();
  if (n == 0)
    return std::nullopt;
  // From outside the order the search starts just before its first control
  // (forward) or just after its last (backward). It looks at every control
  // once, the one it starts from last.
  std::size_t at = from && *from < n ? *from : (forward ? n - 1 : 0);
  for (std::size_t step = 0; step < n; ++step) {
    at = forward ? (at + 1) % n : (at + n - 1) % n;
    if (!stops_only || is_stop[at])
      return at;
  }
  return std::nullopt;
}

}  // namespace orvane::form
