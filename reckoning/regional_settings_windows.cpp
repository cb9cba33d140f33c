// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The regional settings of Windows: the short date picture and the date
// separator of the user's default locale, as the user has set them in the
// regional options.
#include <windows.h>

#include <optional>
#include <string>

#include "reckoning/regional_settings.h"

namespace orvane {
namespace {

// One value of the user's locale in UTF-8; nullopt when there is none.
std::optional<std::string> LocaleValue(LCTYPE type) {
  wchar_t wide[96];  // a locale value has at most 80 characters
  const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, wide, 96);
  if (n <= 1)
    return std::nullopt;  // failed, or only the terminating null
  char utf8[384];
  const int m = WideCharToMultiByte(CP_UTF8, 0, wide, n - 1, utf8, sizeof utf8, nullptr, nullptr);
  if (m <= 0)
    return std::nullopt;
  return std::string(utf8, static_cast<std::size_t>(m));
}

}  // namespace

RegionalKeys ReadSystemRegionalKeys() {
  return KeysFromWindowsLocale(LocaleValue(LOCALE_SSHORTDATE), LocaleValue(LOCALE_SDATE));
}

}  // namespace orvane
