// On Windows and macOS the desktop is always there.
#include "desktop/display_check.h"

namespace orvane::win {

bool DisplayAvailable(std::string&) {
  return true;
}

}  // namespace orvane::win
