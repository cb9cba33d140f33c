// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The process's arguments and standard streams as orvane-calc expects them on
// every platform: arguments in UTF-8, standard input and output passing bytes
// as they are (a batch keeps the line ends it came with, answers end in "\n")
// and a console, where there is one, that shows UTF-8 while the program runs.
//
// What that takes is the platform's affair (process_console_posix.cpp,
// process_console_windows.cpp).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane::cli {

class ProcessConsole {
 public:
  ProcessConsole(int argc, char** argv);
  ~ProcessConsole();  // flushes the standard streams and restores the console
  ProcessConsole(const ProcessConsole&) = delete;
  ProcessConsole& operator=(const ProcessConsole&) = delete;

  // The arguments after the program name, in UTF-8.
  std::vector<std::string_view> Arguments() const;

 private:
  // The platform's part.
  static std::vector<std::string> Utf8Arguments(int argc, char** argv);
  void Open();
  void Close();

  std::vector<std::string> arguments_;   // the program name first
  unsigned saved_output_code_page_ = 0;  // the console's own, where there is one
  unsigned saved_input_code_page_ = 0;
};

}  // namespace orvane::cli
