// The display check of X11 and Wayland desktops: a display is there when the
// environment names one, or when another platform plugin is chosen.
#include <cstdlib>
#include <string_view>

#include "windows/display_check.h"

namespace orvane::win {

bool DisplayAvailable(std::string& why) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform && !std::string_view(platform).starts_with("xcb"))
    return true;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((display && *display) || (wayland && *wayland))
    return true;
  why = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  return false;
}

}  // namespace orvane::win
