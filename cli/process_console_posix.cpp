// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// POSIX systems hand over arguments and streams as they are: the locale's
// text, UTF-8 wherever orvane-calc's texts go beyond ASCII, and no line-end
// translation.
#include "cli/process_console.h"

namespace orvane::cli {

std::vector<std::string> ProcessConsole::Utf8Arguments(int argc, char** argv) {
  return {argv, argv + argc};
}

void ProcessConsole::Open() {}
void ProcessConsole::Close() {}

}  // namespace orvane::cli
