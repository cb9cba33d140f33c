// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The arguments of every form of orvane-calc, read the GNU way with the C
// library's getopt_long: options and operands in any order, "--" ends the
// options, "--name=value" or "--name value", a long name shortened to any
// unambiguous beginning ("--bi" for "--birth"), and the usual messages for
// an option that is unknown, ambiguous, lacks its value or takes none.
//
// A form describes its options in a table and reads back which were given:
//
//   enum Id : std::size_t { kInput, kGedcom };
//   constexpr OptionSpec kSpecs[] = {{"input", true}, {"gedcom", false}};
//   for (const ParsedOption& o : ParseArguments(args, kSpecs).options)
//     switch (o.id) { ... }
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::cli {

struct OptionSpec {
  std::string_view name;     // the long name, without "--"
  bool takes_value = false;  // "--name VALUE"; otherwise a plain switch
  char short_name = 0;       // a one-letter form ("-h"), or 0 for none
};

struct ParsedOption {
  std::size_t id;     // the option's index in the table
  std::string value;  // empty for a switch
};

struct ParsedArguments {
  std::vector<ParsedOption> options;  // in the order given
  std::vector<std::string> operands;  // the other arguments, in order
};

// Reads `args` (the arguments after the program's or the form's name).
// Throws UsageError with the message getopt would print, without the
// program's name: "unrecognized option '--bogus'".
ParsedArguments ParseArguments(std::span<const std::string_view> args,
                               std::span<const OptionSpec> specs);

// The operands of a form that takes a MODE and reads one input file, as
// "orvane-calc batch [MODE] [FILE]": two are MODE and FILE; one is MODE
// when `is_mode` says it names one or the input was given as an option
// (`input_given`), and FILE otherwise. A lone operand that is neither a
// mode nor a file that exists is refused with both named ("'brith' is
// neither a MODE (age, birth or event) nor a file"), as are operands
// beyond those. Throws UsageError.
struct ModeAndFile {
  std::optional<std::string> mode, file;
};
ModeAndFile ModeAndFileOperands(const std::vector<std::string>& operands, bool input_given,
                                const std::function<bool(std::string_view)>& is_mode,
                                std::string_view mode_choices);

}  // namespace orvane::cli
