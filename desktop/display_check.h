// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Whether the program can open a display at all, asked before the toolkit
// starts (which would otherwise end the process abruptly).
#pragma once

#include <string>

namespace orvane::win {

// False, with the reason in `why`, when no display can be opened.
bool DisplayAvailable(std::string& why);

}  // namespace orvane::win
