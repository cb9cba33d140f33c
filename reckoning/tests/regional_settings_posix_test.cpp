// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The regional settings of a POSIX system, read from the environment's
// locale: a locale that does not exist gives the defaults.
#include <gtest/gtest.h>

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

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

// The C library's own locales are answered without opening them: the keys
// must be those that opening them gives, whichever variable names them.
TEST(PosixRegionalSettings, BuiltInLocalesGiveWhatOpeningThemGives) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  std::vector<Saved> saved;
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(variable);
    saved.push_back({variable, value ? std::optional<std::string>(value) : std::nullopt});
  }
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    for (const char* locale : {"C", "POSIX", "C.UTF-8", "C.utf8"}) {
      SCOPED_TRACE(std::string(variable) + "=" + locale);
      for (const char* other : {"LC_ALL", "LC_TIME", "LANG"})
        unsetenv(other);
      ASSERT_EQ(setenv(variable, locale, 1), 0);
      const locale_t opened = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
      ASSERT_NE(opened, static_cast<locale_t>(0));
      const RegionalKeys expected = KeysFromCDateFormat(nl_langinfo_l(D_FMT, opened));
      freelocale(opened);
      const RegionalKeys keys = ReadSystemRegionalKeys();
      EXPECT_EQ(keys.sDate, expected.sDate);
      EXPECT_EQ(keys.sShortDate, expected.sShortDate);
    }
  }
  for (const Saved& v : saved) {
    if (v.value)
      setenv(v.name, v.value->c_str(), 1);
    else
      unsetenv(v.name);
  }
}

}  // namespace
}  // namespace orvane
