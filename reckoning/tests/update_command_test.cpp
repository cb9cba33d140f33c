#include "reckoning/update_command.h"

#include <gtest/gtest.h>

#include <vector>

#include "reckoning/exceptions.h"

namespace orvane {
namespace {

namespace chr = std::chrono;

enum class Mode { None, Age, Birth, Event };

// The fields of the main window, recording what the command reads and does.
class FakeForm final : public UpdateForm {
 public:
  std::string birth = "  /  /    ", event = "  /  /    ";
  std::string years = "0", months = "0", days = "0";
  Mode mode = Mode::None;
  bool auto_copy = false;
  std::string answer;
  bool selected_all = false;
  std::string clipboard = "(clipboard before)";
  std::vector<std::string> reads;  // field names in the order read

  std::string BirthText() override { return Read("Birth", birth); }
  std::string EventText() override { return Read("Event", event); }
  std::string YearsText() override { return Read("Years", years); }
  std::string MonthsText() override { return Read("Months", months); }
  std::string DaysText() override { return Read("Days", days); }
  bool RBageChecked() override { return mode == Mode::Age; }
  bool RbBirthChecked() override { return mode == Mode::Birth; }
  bool RBEventChecked() override { return mode == Mode::Event; }
  bool AutoCopyChecked() override { return auto_copy; }
  void SetAnswerText(const std::string& text) override {
    answer = text;
    selected_all = false;
  }
  void SelectAllAnswer() override { selected_all = true; }
  void CopyAnswerSelection() override {
    if (selected_all)
      clipboard = answer;
  }

 private:
  std::string Read(const char* name, const std::string& text) {
    reads.push_back(name);
    return text;
  }
};

const FixedClock kToday{chr::year{2026} / 12 / 22};
const TFormatSettings kDefaults{};

// Runs the command; returns the shown message of the error, or "".
std::string RunCommand(FakeForm& form, const TFormatSettings& settings = kDefaults) {
  try {
    RunUpdateCommand(form, settings, kToday);
  } catch (const EConvertError& e) {
    return ShownMessage(e);
  }
  return "";
}

// Dates are typed month first under the default settings.
TEST(UpdateCommand, AnswersOfEachMode) {
  const struct {
    const char* name;
    Mode mode;
    const char *birth, *event, *years, *months, *days;
    const char* answer;
  } kCases[] = {
      {"age 40", Mode::Age, "03/15/1950", "03/15/1990", "0", "0", "0", "Years 40 Months 0 Days 0"},
      {"age borrow", Mode::Age, "01/20/2000", "03/10/2000", "0", "0", "0",
       "Years 0 Months 1 Days 21"},
      {"age equal", Mode::Age, "01/01/1999", "01/01/1999", "0", "0", "0",
       "Years 0 Months 0 Days 0"},
      {"age birth after event", Mode::Age, "01/02/1999", "01/01/1999", "0", "0", "0",
       "Birth On Or Before Event"},
      {"birth days", Mode::Birth, "  /  /    ", "01/05/2000", "0", "0", "10",
       "Abt 26 December 1999"},
      {"birth years", Mode::Birth, "  /  /    ", "03/10/1990", "40", "0", "0", "Abt 10 March 1950"},
      {"birth years with blanks", Mode::Birth, "  /  /    ", "12/25/1999", "  1", "0", "0",
       "Abt 25 December 1998"},
      {"event leap day", Mode::Event, "02/29/2000", "  /  /    ", "0", "0", "0",
       "Abt 01 March 2000"},
      {"event month carry", Mode::Event, "01/31/2000", "  /  /    ", "0", "1", "0",
       "Abt 03 March 2000"},
      {"event leading blank", Mode::Event, "03/10/1950", "  /  /    ", " 40", "0", "0",
       "Abt 10 March 1990"},
      {"event early year", Mode::Event, "12/25/0999", "  /  /    ", "0", "0", "0",
       "Abt 25 December 0999"},
  };
  for (const auto& c : kCases) {
    FakeForm form;
    form.mode = c.mode;
    form.birth = c.birth, form.event = c.event;
    form.years = c.years, form.months = c.months, form.days = c.days;
    EXPECT_EQ(RunCommand(form), "") << c.name;
    EXPECT_EQ(form.answer, c.answer) << c.name;
  }
}

TEST(UpdateCommand, ReadsOnlyTheFieldsOfTheModeInOrder) {
  const struct {
    Mode mode;
    std::vector<std::string> reads;
  } kCases[] = {
      {Mode::None, {}},
      {Mode::Age, {"Event", "Birth"}},
      {Mode::Birth, {"Event", "Days", "Months", "Years"}},
      {Mode::Event, {"Birth", "Years", "Months", "Days"}},
  };
  for (const auto& c : kCases) {
    FakeForm form;
    form.mode = c.mode;
    form.birth = "01/01/1950";
    form.event = "01/01/2000";
    EXPECT_EQ(RunCommand(form), "");
    EXPECT_EQ(form.reads, c.reads);
  }
}

TEST(UpdateCommand, FirstBadFieldDecidesAndStopsReading) {
  const struct {
    const char* name;
    Mode mode;
    const char *birth, *event, *years, *months, *days;
    const char* message;
    std::vector<std::string> reads;
  } kCases[] = {
      {"event before birth",
       Mode::Age,
       "02/30/1990",
       "  /  /    ",
       "0",
       "0",
       "0",
       "'  /  /    ' is not a valid date.",
       {"Event"}},
      {"bad birth",
       Mode::Age,
       "02/30/1990",
       "01/01/2000",
       "0",
       "0",
       "0",
       "'02/30/1990' is not a valid date.",
       {"Event", "Birth"}},
      {"days before years",
       Mode::Birth,
       "",
       "01/01/2000",
       "",
       "0",
       "1 2",
       "'1 2' is not a valid integer value.",
       {"Event", "Days"}},
      {"encode month back",
       Mode::Birth,
       "",
       "03/31/2000",
       "0",
       "1",
       "0",
       "Invalid argument to date encode.",
       {"Event", "Days", "Months", "Years"}},
      {"encode year 999 back",
       Mode::Birth,
       "",
       "06/01/0500",
       "999",
       "0",
       "0",
       "Invalid argument to date encode.",
       {"Event", "Days", "Months", "Years"}},
      {"encode past 9999",
       Mode::Event,
       "12/31/9999",
       "",
       "0",
       "0",
       "1",
       "Invalid argument to date encode.",
       {"Birth", "Years", "Months", "Days"}},
      {"empty days last",
       Mode::Event,
       "01/01/2000",
       "",
       "0",
       "0",
       "",
       "'' is not a valid integer value.",
       {"Birth", "Years", "Months", "Days"}},
  };
  for (const auto& c : kCases) {
    FakeForm form;
    form.mode = c.mode;
    form.birth = c.birth, form.event = c.event;
    form.years = c.years, form.months = c.months, form.days = c.days;
    form.answer = "earlier answer";
    form.auto_copy = true;
    EXPECT_EQ(RunCommand(form), c.message) << c.name;
    EXPECT_EQ(form.reads, c.reads) << c.name;
    EXPECT_EQ(form.answer, "earlier answer") << c.name;
    EXPECT_EQ(form.clipboard, "(clipboard before)") << c.name;
  }
}

TEST(UpdateCommand, CountsOutsideTheFieldsRangeNeverReachTheReckoning) {
  for (const char* text : {"1000", "-1", "$FFFF", "+2147483647"}) {
    FakeForm form;
    form.mode = Mode::Event;
    form.birth = "01/01/2000";
    form.days = text;
    EXPECT_EQ(RunCommand(form), "'" + std::string(text) + "' is not a count from 0 to 999.");
  }
}

TEST(UpdateCommand, AutoCopyAfterEveryRunWithoutError) {
  {
    FakeForm form;  // no mode: copies what the answer box holds
    form.auto_copy = true;
    form.answer = "typed by the user";
    EXPECT_EQ(RunCommand(form), "");
    EXPECT_EQ(form.clipboard, "typed by the user");
  }
  {
    FakeForm form;
    form.mode = Mode::Age;
    form.auto_copy = true;
    form.birth = "01/02/1999";
    form.event = "01/01/1999";
    EXPECT_EQ(RunCommand(form), "");
    EXPECT_EQ(form.clipboard, "Birth On Or Before Event");
  }
  {
    FakeForm form;  // not ticked: the clipboard is left alone
    form.mode = Mode::Age;
    form.birth = form.event = "01/01/1999";
    EXPECT_EQ(RunCommand(form), "");
    EXPECT_EQ(form.answer, "Years 0 Months 0 Days 0");
    EXPECT_EQ(form.clipboard, "(clipboard before)");
  }
}

TEST(UpdateCommand, NoModeLeavesTheAnswer) {
  FakeForm form;
  form.answer = "";
  EXPECT_EQ(RunCommand(form), "");
  EXPECT_EQ(form.answer, "");
}

TEST(UpdateCommand, RegionalOrderAndSeparator) {
  FakeForm form;
  form.mode = Mode::Age;
  form.birth = "15.03.1950";
  form.event = "15.03.1990";
  EXPECT_EQ(RunCommand(form, TFormatSettings{'.', "dd.MM.yyyy"}), "");
  EXPECT_EQ(form.answer, "Years 40 Months 0 Days 0");
  // The same texts under the default settings are no dates.
  EXPECT_EQ(RunCommand(form), "'15.03.1990' is not a valid date.");
}

}  // namespace
}  // namespace orvane
