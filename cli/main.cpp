// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <vector>

#include "cli/calc_cli.h"
#include "cli/errors.h"
#include "cli/output_file.h"
#include "cli/process_console.h"
#include "cli/standard_streams.h"

namespace {

// Writes "orvane-calc: TEXT" to standard error without allocating.
void Say(std::string_view text) {
  std::fwrite(orvane::cli::kProgramPrefix.data(), 1, orvane::cli::kProgramPrefix.size(), stderr);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

// For what ends the process past every handler (an exception escaping a
// thread, or thrown while another unwinds): no temporary file stays, the
// failure is worded, and the status is that of any other failure, never
// an abort's.
[[noreturn]] void EndWithoutAbort() noexcept {
  orvane::cli::RemoveTemporaryFiles();
  std::fflush(stdout);
  Say(orvane::cli::EscapedFailureText(std::current_exception()));
  std::_Exit(orvane::cli::kUsageError);
}

}  // namespace

int main(int argc, char** argv) {
  std::set_terminate(EndWithoutAbort);
  try {
    orvane::cli::ProcessConsole console(argc, argv);
    const std::vector<std::string_view> args = console.Arguments();
    // One calculation, the call a script makes once per record, goes
    // through the C library's streams alone.
    if (orvane::cli::IsSingleForm(args))
      return orvane::cli::RunSingleOnStandardStreams(args);
    return orvane::cli::RunCalc(args, orvane::cli::StandardOutput(), orvane::cli::StandardError());
  } catch (...) {
    // Memory or a thread that could not be had, or anything else no form
    // caught: the outputs have been given up on the way here.
    Say(orvane::cli::EscapedFailureText(std::current_exception()));
    return orvane::cli::kUsageError;
  }
}
