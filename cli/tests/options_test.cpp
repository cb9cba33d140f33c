// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "cli/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cli/errors.h"

namespace orvane::cli {
namespace {

enum Id : std::size_t { kName, kFlag, kNumber, kNothing };
constexpr OptionSpec kSpecs[] = {
    {"name", true, 'n'}, {"flag", false, 'f'}, {"number", true}, {"nothing", false}};

// The options as "id=value" texts, then the operands.
std::vector<std::string> Parsed(std::vector<std::string_view> args) {
  const ParsedArguments parsed = ParseArguments(args, kSpecs);
  std::vector<std::string> texts;
  for (const ParsedOption& o : parsed.options)
    texts.push_back(std::to_string(o.id) + "=" + o.value);
  texts.push_back("|");
  texts.insert(texts.end(), parsed.operands.begin(), parsed.operands.end());
  return texts;
}

TEST(ParseArguments, GnuConventions) {
  using V = std::vector<std::string>;
  const struct {
    std::vector<std::string_view> args;
    V parsed;
  } kCases[] = {
      {{}, {"|"}},
      {{"a", "--name", "x", "b"}, {"0=x", "|", "a", "b"}},
      {{"--name=x=y", "--name="}, {"0=x=y", "0=", "|"}},
      {{"-nx", "-n", "-f", "-f"}, {"0=x", "0=-f", "1=", "|"}},
      {{"-fnx"}, {"1=", "0=x", "|"}},
      {{"--fl", "--num", "7", "--na=z"}, {"1=", "2=7", "0=z", "|"}},
      // "--nothing" begins with "--n" as "--name" and "--number" do, but is
      // chosen when given whole.
      {{"--nothing"}, {"3=", "|"}},
      {{"-", "--", "--flag", "-f"}, {"|", "-", "--flag", "-f"}},
      {{"", "--name", ""}, {"0=", "|", ""}},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(Parsed(c.args), c.parsed) << c.args.size();
}

TEST(ParseArguments, Refusals) {
  const struct {
    std::vector<std::string_view> args;
    const char* message;
  } kCases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"x", "--bogus=1"}, "unrecognized option '--bogus=1'"},
      {{"--n", "x"}, "option '--n' is ambiguous; possibilities: '--name' '--number' '--nothing'"},
      {{"--nu=1", "--no=2"}, "option '--nothing' doesn't allow an argument"},
      {{"--number"}, "option '--number' requires an argument"},
      {{"-x"}, "invalid option -- 'x'"},
      {{"-fx"}, "invalid option -- 'x'"},
      {{"-n"}, "option requires an argument -- 'n'"},
  };
  for (const auto& c : kCases) {
    try {
      ParseArguments(c.args, kSpecs);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const UsageError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // A refusal half-way through a cluster of letters leaves nothing behind
    // for the next call.
    EXPECT_EQ(Parsed({"-f", "a"}), (std::vector<std::string>{"1=", "|", "a"}));
  }
}

// "[MODE] [FILE]": which operand is which, and the refusals, each naming
// the operand.
TEST(ModeAndFileOperands, ModeThenFile) {
  std::random_device random;
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("orvane-operand-" + std::to_string(random()));
  std::ofstream(file) << "event\n";
  const std::string existing = file.string();
  const auto is_mode = [](std::string_view s) { return s == "age" || s == "birth"; };
  using O = std::optional<std::string>;
  const struct {
    std::vector<std::string> operands;
    bool input_given;
    O mode, file, message;
  } kCases[] = {
      {{}, false, {}, {}, {}},
      {{"birth"}, false, "birth", {}, {}},
      {{existing}, false, {}, existing, {}},
      {{"-"}, false, {}, "-", {}},
      {{"birth", existing}, false, "birth", existing, {}},
      // Two operands are MODE and FILE, whatever they look like.
      {{"brith", "x.csv"}, false, "brith", "x.csv", {}},
      // With --input, the one operand is MODE, even a file's name.
      {{existing}, true, existing, {}, {}},
      {{"brith"}, false, {}, {}, "'brith' is neither a MODE (age or birth) nor a file"},
      {{"birth", existing}, true, {}, {}, "unexpected argument '" + existing + "'"},
      {{"birth", existing, "more"}, false, {}, {}, "unexpected argument 'more'"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.operands.empty() ? "none" : c.operands[0]);
    try {
      const ModeAndFile taken =
          ModeAndFileOperands(c.operands, c.input_given, is_mode, "age or birth");
      EXPECT_EQ(taken.mode, c.mode);
      EXPECT_EQ(taken.file, c.file);
      EXPECT_FALSE(c.message);
    } catch (const UsageError& e) {
      EXPECT_EQ(O(e.what()), c.message);
    }
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace orvane::cli
