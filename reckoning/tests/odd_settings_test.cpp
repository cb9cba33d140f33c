// Regional settings as a broken or unusual system hands them over: the date
// fields must stay usable whatever the keys say. A separator that cannot
// stand between the numbers of a date (empty, more than one byte, a digit, a
// blank, "_", a control character) leaves "/" in force; a short date format
// of any length is cut to its first 15 characters and only its first d, m or
// y counts; a locale that does not exist gives the defaults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "reckoning/regional_settings.h"
#include "reckoning/update_command.h"

namespace orvane {
namespace {

namespace chr = std::chrono;

const FixedClock kToday{chr::year{2026} / 12 / 22};

// The Age at Event mode over two date fields as the window holds them: the
// answer text, or the shown message of the error.
std::string AgeAnswer(const std::string& birth, const std::string& event,
                      const TFormatSettings& s) {
  const UpdateOutcome outcome =
      RunUpdateCommand(UpdateMode::kAge, {birth, event, "0", "0", "0"}, s, kToday);
  return outcome.ok() ? AnswerText(outcome.result) : MessageOf(*outcome.error) + ".";
}

// A date field's text for day, month and year in the order the settings
// choose, with their separator in the two separator cells.
std::string FieldText(const TFormatSettings& s, const char* day, const char* month,
                      const char* year) {
  const std::string sep(1, s.DateSeparator);
  switch (DateOrderOf(s.ShortDateFormat)) {
    case DateOrder::DayMonthYear:
      return day + sep + month + sep + year;
    case DateOrder::YearMonthDay:
      // The field's cells are 99/99/0000 in every order: the year goes into
      // the first two (a year of 0 to 99 means 1900 to 1999), the day into
      // the four required ones.
      return std::string(year).substr(2) + sep + month + sep + "00" + day;
    case DateOrder::MonthDayYear:
      break;
  }
  return month + sep + day + sep + year;
}

TEST(OddSettings, DateFieldsStayUsable) {
  const std::string very_long(100000, 'y');
  const struct {
    const char* name;
    RegionalKeys keys;
    char separator;
    DateOrder order;
  } kCases[] = {
      {"empty separator", {"", "dd.MM.yyyy"}, '/', DateOrder::DayMonthYear},
      {"multi-byte separator", {"\u2013", "yyyy\u2013MM\u2013dd"}, '/', DateOrder::YearMonthDay},
      {"no-break space", {"\u00a0", "d\u00a0MMM\u00a0yyyy"}, '/', DateOrder::DayMonthYear},
      {"digit separator", {"1", "d1m1y"}, '/', DateOrder::DayMonthYear},
      {"blank separator", {" ", "dd MM yyyy"}, '/', DateOrder::DayMonthYear},
      {"unfilled mark", {"_", "m_d_y"}, '/', DateOrder::MonthDayYear},
      {"control character", {"\x7f", std::nullopt}, '/', DateOrder::MonthDayYear},
      {"invalid UTF-8", {"\xff.", "\xc3"}, '/', DateOrder::MonthDayYear},
      {"very long format", {"-", very_long}, '-', DateOrder::YearMonthDay},
      {"format without d, m or y", {".", "%%%% Q4 %%%%"}, '.', DateOrder::MonthDayYear},
      {"both missing", {std::nullopt, std::nullopt}, '/', DateOrder::MonthDayYear},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const TFormatSettings s = SettingsFromKeys(c.keys);
    EXPECT_EQ(s.DateSeparator, c.separator);
    EXPECT_LE(s.ShortDateFormat.size(), 15u * 4u);  // at most 15 characters of UTF-8
    EXPECT_EQ(DateOrderOf(s.ShortDateFormat), c.order);

    // Dates typed into the fields as these settings ask for them reckon.
    EXPECT_EQ(AgeAnswer(FieldText(s, "15", "03", "1950"), FieldText(s, "15", "03", "1990"), s),
              "Years 40 Months 0 Days 0");

    // An empty field is refused with its own text, separators included.
    const std::string blank = std::string("  ") + s.DateSeparator + "  " + s.DateSeparator + "    ";
    EXPECT_EQ(AgeAnswer(blank, blank, s), "'" + blank + "' is not a valid date.");
  }
}

TEST(OddSettings, LocaleThatDoesNotExistGivesTheDefaults) {
  // The keys are read from the environment's locale each time.
  const char* const saved = std::getenv("LC_ALL");
  const std::optional<std::string> restore =
      saved ? std::optional<std::string>(saved) : std::nullopt;
  for (const char* locale : {"xx_NOWHERE.UTF-8", "de_DE@nonsense", "/etc/passwd", ""}) {
    SCOPED_TRACE(locale);
    ASSERT_EQ(setenv("LC_ALL", locale, 1), 0);
    ASSERT_EQ(setenv("LC_TIME", locale, 1), 0);
    const TFormatSettings s = SettingsFromKeys(ReadSystemRegionalKeys());
    if (*locale != '\0') {
      EXPECT_EQ(s.DateSeparator, '/');
      EXPECT_EQ(s.ShortDateFormat, "m/d/yy");
    }
    // Whatever the locale, the settings keep the date fields usable.
    EXPECT_EQ(AgeAnswer(FieldText(s, "15", "03", "1950"), FieldText(s, "15", "03", "1990"), s),
              "Years 40 Months 0 Days 0");
  }
  if (restore)
    setenv("LC_ALL", restore->c_str(), 1);
  else
    unsetenv("LC_ALL");
  unsetenv("LC_TIME");
}

}  // namespace
}  // namespace orvane
