// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The display check of X11 and Wayland desktops. Where Qt would use X11 (no
// other platform chosen, DISPLAY set), the display is opened once to see that
// it answers; a display that is named but refuses the connection is told as
// such instead of the toolkit's own abort.
#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

#include "desktop/display_check.h"

namespace orvane::win {

bool DisplayAvailable(std::string& why) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const bool xcb = !platform || !*platform || std::string_view(platform).starts_with("xcb");
  if (!xcb)
    return true;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland)
      return true;
    why = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  xcb_connection_t* connection = xcb_connect(display, nullptr);
  const bool answered = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  if (!answered)
    why = std::string("cannot open the display ") + display;
  return answered;
}

}  // namespace orvane::win
