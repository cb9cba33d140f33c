// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Scaling a designed form to the font it is shown in.
//
// A form is designed for a text height of 13 pixels. In another font every
// edge of every control is scaled by the ratio of the text height to 13. Fonts
// also differ in their proportions: where a control's text would not fit the
// room that its scaled place leaves it, the whole form is scaled further, by
// one factor for all edges, until every text fits. A control may grow beyond
// its scaled size as far as that does not make it overlap a control that it
// does not overlap as designed, leave the control that frames it, or leave
// the form's designed area.
//
// Example (two labels side by side, the first text 70 pixels wide):
//   std::vector<DesignedControl> form = {{{8, 8, 64, 13}, {70, 13}},
//                                        {{80, 8, 30, 13}, {20, 13}}};
//   FitScale(form, {0, 0, 120, 30}, 1.0);  // 1.0: 70 fits before 80
//   form[0].needed = {90, 13};
//   FitScale(form, {0, 0, 120, 30}, 1.0);  // 1.25: 90 pixels in 72 scaled
#pragma once

#include <QRect>
#include <QSize>

#include <vector>

namespace orvane::win {

struct DesignedControl {
  QRect designed;      // left, top, width and height as designed
  QSize needed;        // the room its text needs in the font used; empty for none
  int keep_clear = 0;  // designed pixels it keeps free right of and below it
};

// The smallest scale, at least `text_scale`, at which `PlaceControls` puts
// every control where it overlaps no control that it does not overlap as
// designed (nor comes closer to one than its `keep_clear`, scaled), stays within every control that
// wholly contains it as designed (one designed pixel inside its edge, for a frame) and within
// `area` scaled.
double FitScale(const std::vector<DesignedControl>& controls, const QRect& area, double text_scale);

// Each control at its designed rectangle with every edge scaled by `scale`,
// grown to what its text needs.
std::vector<QRect> PlaceControls(const std::vector<DesignedControl>& controls, double scale);

// Where a window opens, frame included: at its `stored` outer rectangle, but
// with room for a client area of `needed_client` where that is larger than
// what the stored size leaves inside the `frame` (the window's font scaled
// the form up), and moved just enough to lie within the screen's `available`
// area, no larger than it. An invalid `available` (no screen known) moves
// nothing.
// Example (a frame of 8 by 29 pixels, a screen of 1280 by 1024):
//   OpeningGeometry({221, 383, 311, 204}, {8, 29}, {303, 175}, {0, 0, 1280, 1024});
//     // {221, 383, 311, 204}: the stored rectangle
//   OpeningGeometry({221, 383, 311, 204}, {8, 29}, {606, 350}, {0, 0, 640, 512});
//     // {26, 133, 614, 379}: as large as the form needs, moved up and left
QRect OpeningGeometry(const QRect& stored, const QSize& frame, const QSize& needed_client,
                      const QRect& available);

}  // namespace orvane::win
