// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The regional settings of a POSIX system: the short date format of the
// user's locale (LC_ALL, LC_TIME, LANG), read without touching the process's
// own locale.
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string_view>

#include "reckoning/regional_settings.h"

namespace orvane {

namespace {

// The name of the locale that newlocale(LC_TIME_MASK, "") would open: the
// first of LC_ALL, LC_TIME and LANG that is set and not empty.
std::string_view TimeLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0')
      return value;
  }
  return "C";
}

// The C library's own locales, whose short date format is built in. Opening
// one costs a search through the locale aliases; a single call of
// orvane-calc in a script, which is mostly run in one of these, spends a
// fifth of its instructions there.
bool IsBuiltInLocale(std::string_view name) {
  return name == "C" || name == "POSIX" || name == "C.UTF-8" || name == "C.utf8";
}

// Their short date format, D_FMT.
constexpr std::string_view kBuiltInLocaleDateFormat = "%m/%d/%y";

RegionalKeys ReadLocaleRegionalKeys(const char* name) {
  const locale_t user = newlocale(LC_TIME_MASK, name, static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0))
    return {};  // no such locale: the defaults hold
  const char* d_fmt = nl_langinfo_l(D_FMT, user);
  RegionalKeys keys = d_fmt ? KeysFromCDateFormat(d_fmt) : RegionalKeys{};
  freelocale(user);
  return keys;
}

}  // namespace

RegionalKeys ReadSystemRegionalKeys() {
  if (IsBuiltInLocale(TimeLocaleName()))
    return KeysFromCDateFormat(kBuiltInLocaleDateFormat);
  return ReadLocaleRegionalKeys("");
}

}  // namespace orvane
