// The regional settings of a POSIX system, read from the environment's
// locale: a locale that does not exist gives the defaults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "reckoning/regional_settings.h"
#include "reckoning/tests/age_form.h"
#include "reckoning/update_command.h"

namespace orvane {
namespace {

TEST(PosixRegionalSettings, LocaleThatDoesNotExistGivesTheDefaults) {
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
