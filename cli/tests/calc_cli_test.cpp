#include "cli/calc_cli.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace orvane::cli {
namespace {

namespace chr = std::chrono;

const FixedClock kToday{chr::year{2026} / 12 / 22};

struct Result {
  int status;
  std::string out, err;
};

Result Call(std::vector<std::string_view> args, RegionalKeys system = {}) {
  std::ostringstream out, err;
  Environment env{[system] { return system; }, &kToday};
  const int status = RunCalc(args, out, err, env);
  return {status, out.str(), err.str()};
}

TEST(OrvaneCalc, AnswersOnStandardOutput) {
  const struct {
    std::vector<std::string_view> args;
    const char* out;
  } kCases[] = {
      {{"age", "--birth", "03/15/1950", "--event", "03/15/1990"}, "Years 40 Months 0 Days 0\n"},
      {{"age", "--birth=01/02/1999", "--event=01/01/1999"}, "Birth On Or Before Event\n"},
      {{"birth", "--event", "01/05/2000", "--days", "10"}, "Abt 26 December 1999\n"},
      {{"event", "--birth", "03/10/1950", "--years", " 40"}, "Abt 10 March 1990\n"},
      {{"event", "--months", "1", "--birth", "01/31/2000"}, "Abt 03 March 2000\n"},
      // The settings options stand in for the system's.
      {{"age", "--date-separator", ".", "--short-date-format", "dd.MM.yyyy", "--birth",
        "15.03.1950", "--event", "15.03.1990"},
       "Years 40 Months 0 Days 0\n"},
      {{"event", "--short-date-format", "yyyy-MM-dd", "--date-separator", "-", "--birth",
        "1990-03-05"},
       "Abt 05 March 1990\n"},
      // Two numbers take the current year.
      {{"event", "--birth", "12/05"}, "Abt 05 December 2026\n"},
  };
  for (const auto& c : kCases) {
    const Result r = Call(c.args);
    EXPECT_EQ(r.status, kAnswered) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST(OrvaneCalc, ConversionErrorsOnStandardError) {
  const struct {
    std::vector<std::string_view> args;
    RegionalKeys system;
    const char* err;
  } kCases[] = {
      {{"age"}, {}, "'  /  /    ' is not a valid date.\n"},
      // The empty date field shows the separator in force.
      {{"age"}, {".", "d.m.yyyy"}, "'  .  .    ' is not a valid date.\n"},
      {{"age", "--date-separator", "-"}, {}, "'  -  -    ' is not a valid date.\n"},
      {{"birth", "--event", "03/31/2000", "--months", "1"},
       {},
       "Invalid argument to date encode.\n"},
      {{"birth", "--event", "01/01/2000", "--days", "1 2", "--years", ""},
       {},
       "'1 2' is not a valid integer value.\n"},
      {{"event", "--birth", "01/01/2000", "--years", "1000"},
       {},
       "'1000' is not a count from 0 to 999.\n"},
      {{"event", "--birth", "01/01/2000", "--days", "-1"},
       {},
       "'-1' is not a count from 0 to 999.\n"},
      // The system's settings hold when no option is given.
      {{"age", "--birth", "03/15/1950", "--event", "03/15/1990"},
       {".", "d.m.yyyy"},
       "'03/15/1990' is not a valid date.\n"},
  };
  for (const auto& c : kCases) {
    const Result r = Call(c.args, c.system);
    EXPECT_EQ(r.status, kConversionError);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(OrvaneCalc, Usage) {
  for (const std::vector<std::string_view>& args :
       std::vector<std::vector<std::string_view>>{{},
                                                  {"ages"},
                                                  {"age", "event"},
                                                  {"age", "--birth"},
                                                  {"age", "--colour", "red"},
                                                  {"--years", "3"}}) {
    const Result r = Call(args);
    EXPECT_EQ(r.status, kUsageError);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Usage: orvane-calc MODE"), std::string::npos) << r.err;
  }
  const Result help = Call({"--help"});
  EXPECT_EQ(help.status, kAnswered);
  EXPECT_NE(help.out.find("Usage: orvane-calc MODE"), std::string::npos);
  EXPECT_EQ(Call({"--version"}).out, "Orvane 1.0b\n");
}

}  // namespace
}  // namespace orvane::cli
