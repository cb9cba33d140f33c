// The regional settings of a POSIX system: the short date format of the
// user's locale (LC_ALL, LC_TIME, LANG), read without touching the process's
// own locale.
#include <langinfo.h>
#include <locale.h>

#include "reckoning/regional_settings.h"

namespace orvane {

RegionalKeys ReadSystemRegionalKeys() {
  const locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0))
    return {};  // no such locale: the defaults hold
  const char* d_fmt = nl_langinfo_l(D_FMT, user);
  RegionalKeys keys = d_fmt ? KeysFromCDateFormat(d_fmt) : RegionalKeys{};
  freelocale(user);
  return keys;
}

}  // namespace orvane
