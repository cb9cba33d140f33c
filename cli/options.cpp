// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "cli/options.h"

#include <getopt.h>

#include <filesystem>
#include <system_error>

#include "cli/errors.h"

namespace orvane::cli {
namespace {

// getopt_long returns this plus the table index for a long option.
constexpr int kFirstLong = 0x100;

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// The message for a long option that getopt_long did not take: it matches
// none of the table, or the beginnings of several.
std::string UnknownLong(std::string_view arg, std::span<const OptionSpec> specs) {
  const std::string_view name = arg.substr(2, arg.find('=') - 2);
  std::string possibilities;
  int matches = 0;
  for (const OptionSpec& option : specs) {
    if (option.name.starts_with(name)) {
      possibilities += " '--" + std::string(option.name) + "'";
      ++matches;
    }
  }
  if (matches > 1)
    return "option " + Quoted(arg.substr(0, arg.find('='))) +
           " is ambiguous; possibilities:" + possibilities;
  return "unrecognized option " + Quoted(arg);
}

}  // namespace

ParsedArguments ParseArguments(std::span<const std::string_view> args,
                               std::span<const OptionSpec> specs) {
  // getopt_long wants NUL-terminated, writable arguments (it reorders them
  // to put the operands last) and a table of its own.
  std::vector<std::string> storage;
  storage.reserve(args.size() + 1);
  storage.emplace_back("orvane-calc");
  for (const std::string_view arg : args)
    storage.emplace_back(arg);
  std::vector<char*> argv;
  for (std::string& s : storage)
    argv.push_back(s.data());
  argv.push_back(nullptr);

  std::vector<std::string> names;
  names.reserve(specs.size());
  std::vector<option> table;
  // A leading ':' makes a missing value return ':' rather than '?'.
  std::string short_options = ":";
  for (std::size_t i = 0; i < specs.size(); ++i) {
    names.emplace_back(specs[i].name);
    table.push_back(option{names.back().c_str(),
                           specs[i].takes_value ? required_argument : no_argument, nullptr,
                           kFirstLong + static_cast<int>(i)});
    if (specs[i].short_name != 0) {
      short_options += specs[i].short_name;
      if (specs[i].takes_value)
        short_options += ':';
    }
  }
  table.push_back(option{nullptr, 0, nullptr, 0});

  const auto spec_of_short = [&](int c) -> std::size_t {
    for (std::size_t i = 0; i < specs.size(); ++i) {
      if (specs[i].short_name != 0 && specs[i].short_name == c)
        return i;
    }
    return specs.size();
  };

  // Each call starts afresh: optind 0 makes getopt_long forget the last one.
  optind = 0;
  opterr = 0;  // the messages are ours, thrown rather than printed
  const int argc = static_cast<int>(storage.size());
  ParsedArguments parsed;
  for (;;) {
    const int c = getopt_long(argc, argv.data(), short_options.c_str(), table.data(), nullptr);
    if (c == -1)
      break;
    if (c == '?' || c == ':') {
      // Which of the two problems an option has follows from its kind: one
      // that takes a value lacks it, one that takes none was given one.
      // (Implementations differ in the code they return for each.)
      if (optopt >= kFirstLong) {
        const OptionSpec& option = specs[static_cast<std::size_t>(optopt - kFirstLong)];
        const std::string name = "'--" + std::string(option.name) + "'";
        throw UsageError(
            "option " + name +
            (option.takes_value ? " requires an argument" : " doesn't allow an argument"));
      }
      if (optopt != 0) {
        const std::string letter = Quoted(std::string(1, static_cast<char>(optopt)));
        throw UsageError(spec_of_short(optopt) < specs.size()
                             ? "option requires an argument -- " + letter
                             : "invalid option -- " + letter);
      }
      throw UsageError(UnknownLong(argv[static_cast<std::size_t>(optind - 1)], specs));
    }
    const std::size_t id =
        c >= kFirstLong ? static_cast<std::size_t>(c - kFirstLong) : spec_of_short(c);
    parsed.options.push_back(ParsedOption{id, specs[id].takes_value ? std::string(optarg) : ""});
  }
  for (int i = optind; i < argc; ++i)
    parsed.operands.emplace_back(argv[static_cast<std::size_t>(i)]);
  return parsed;
}

ModeAndFile ModeAndFileOperands(const std::vector<std::string>& operands, bool input_given,
                                const std::function<bool(std::string_view)>& is_mode,
                                std::string_view mode_choices) {
  const std::size_t most = input_given ? 1 : 2;
  if (operands.size() > most)
    throw UsageError("unexpected argument " + Quoted(operands[most]));
  ModeAndFile taken;
  if (operands.size() == 2) {
    taken.mode = operands[0];
    taken.file = operands[1];
  } else if (operands.size() == 1) {
    const std::string& operand = operands[0];
    std::error_code ignored;
    if (input_given || is_mode(operand)) {
      taken.mode = operand;
    } else if (operand == "-" || std::filesystem::exists(operand, ignored)) {
      taken.file = operand;
    } else {
      throw UsageError(Quoted(operand) + " is neither a MODE (" + std::string(mode_choices) +
                       ") nor a file");
    }
  }
  return taken;
}

}  // namespace orvane::cli
