// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// orvane-calc's argument handling: RunCalc on arbitrary arguments, with the
// locale's short date format arbitrary too.
//
// Input: NUL-separated parts. The first part is the locale's C library short
// date format (D_FMT) that the regional settings are read from; each
// further part is one argument.
//
// Checked: every call ends with one of the three exit statuses, and with
// output that fits it: an answer line on standard output and nothing on
// standard error (0); a message ending in a full stop on standard error and
// nothing on standard output (1); the problem and where the help is on
// standard error (2); before any of them, only warnings about years of two
// digits. Any
// exception escaping is a crash. Calls of the batch and gedcom forms are left
// out: they read and write files (fuzz/gedcom_lines_fuzzer.cpp reads trees).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/calc_cli.h"
#include "fuzz/fuzz_check.h"
#include "reckoning/regional_settings.h"

namespace {

namespace chr = std::chrono;

const orvane::FixedClock kToday{chr::year{2026} / 12 / 22};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t nul = input.find('\0', start);
    parts.push_back(input.substr(start, nul == std::string_view::npos ? nul : nul - start));
    if (nul == std::string_view::npos)
      break;
    start = nul + 1;
  }
  const std::string d_fmt(parts.front());
  const std::vector<std::string_view> args(parts.begin() + 1, parts.end());
  for (const std::string_view arg : args) {
    if (arg == "batch" || arg == "gedcom")
      return 0;
  }

  orvane::cli::Environment env;
  env.regional_keys = [&d_fmt] { return orvane::KeysFromCDateFormat(d_fmt); };
  env.clock = &kToday;
  std::ostringstream out, err;
  const int status = orvane::cli::RunCalc(args, out, err, env);

  std::string call = "orvane-calc";
  for (const std::string_view arg : args)
    call += " [" + orvane::fuzz::Escaped(arg) + "]";
  const std::string o = out.str(), full_e = err.str();
  // Warnings about years of two digits come first, a line each, whatever the
  // status; what follows them is judged.
  std::string e = full_e;
  while (e.starts_with("orvane-calc: warning: ") && e.find('\n') != std::string::npos)
    e.erase(0, e.find('\n') + 1);
  const std::string what = call + " -> " + std::to_string(status) + ", stdout \"" +
                           orvane::fuzz::Escaped(o) + "\", stderr \"" +
                           orvane::fuzz::Escaped(full_e) + "\"";
  switch (status) {
    case orvane::cli::kAnswered:
      FUZZ_CHECK(e.empty() && !o.empty() && o.back() == '\n', what);
      break;
    case orvane::cli::kConversionError:
      FUZZ_CHECK(o.empty() && e.ends_with(".\n"), what);
      break;
    case orvane::cli::kUsageError:
      // The problem, then where the help is.
      FUZZ_CHECK(o.empty() && e.starts_with("orvane-calc: ") &&
                     e.ends_with("--help' for more information.\n"),
                 what);
      break;
    default:
      FUZZ_CHECK(false, what);
  }
  return 0;
}
