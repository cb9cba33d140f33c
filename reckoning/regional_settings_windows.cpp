// The regional settings of Windows: the user's short date format and date
// separator from the locale information of the user's default locale.
#include <windows.h>

#include <string>

#include "reckoning/regional_settings.h"

namespace orvane {
namespace {

std::optional<std::string> LocaleValue(LCTYPE type) {
  wchar_t wide[96];
  const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, wide, 96);
  if (n <= 1)
    return std::nullopt;
  char utf8[384];
  const int m = WideCharToMultiByte(CP_UTF8, 0, wide, n - 1, utf8, sizeof utf8, nullptr, nullptr);
  if (m <= 0)
    return std::nullopt;
  return std::string(utf8, static_cast<std::size_t>(m));
}

}  // namespace

RegionalKeys ReadSystemRegionalKeys() {
  return RegionalKeys{LocaleValue(LOCALE_SDATE), LocaleValue(LOCALE_SSHORTDATE)};
}

}  // namespace orvane
