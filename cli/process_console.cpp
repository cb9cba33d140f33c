// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "cli/process_console.h"

#include <cstdio>

namespace orvane::cli {

ProcessConsole::ProcessConsole(int argc, char** argv) : arguments_(Utf8Arguments(argc, argv)) {
  Open();
}

ProcessConsole::~ProcessConsole() {
  // The program's C++ streams keep nothing of their own (standard_streams.h).
  std::fflush(stdout);
  std::fflush(stderr);
  Close();
}

std::vector<std::string_view> ProcessConsole::Arguments() const {
  if (arguments_.empty())
    return {};
  return {arguments_.begin() + 1, arguments_.end()};
}

}  // namespace orvane::cli
