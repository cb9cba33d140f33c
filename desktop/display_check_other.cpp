// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// On Windows and macOS the desktop is always there.
#include "desktop/display_check.h"

namespace orvane::win {

bool DisplayAvailable(std::string&) {
  return true;
}

}  // namespace orvane::win
