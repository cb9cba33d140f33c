// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The program's pictures, packed into the executable from desktop/pictures/
// (drawn there by draw_pictures.py).
#pragma once

#include <QIcon>
#include <QPixmap>

namespace orvane::win {

// The program icon (MAINICON): 32 x 32, with a 16 x 16 drawing for small places.
QIcon MainIcon();

// The Update button's picture, 16 x 16: the red tick when `enabled`, else the
// grey one. The colour of the image's lower-left pixel is made transparent.
QPixmap UpdateGlyph(bool enabled);

// The about box's picture, 75 x 65, unscaled: an acorn with oak leaves on white.
QPixmap AcornPicture();

}  // namespace orvane::win
