// The look that both windows share: the form font and the scaling of the
// designed coordinates to the display.
//
// The windows were laid out for a font whose digit "0" is 13 pixels high (on
// a display of 96 pixels per inch). Every control edge is scaled by the ratio
// of the actual height of "0" in the form font to 13.
#pragma once

#include <QFont>
#include <QRect>

namespace orvane::win {

// "MS Sans Serif" where it is installed, else the nearest in metrics
// (Liberation Sans), at a character height of 11 pixels, regular.
QFont FormFont();

// The height of a font's character cell, the measure of the design (13).
int FormTextHeight(const QFont& font);

// The scale factor of designed coordinates: FormTextHeight(FormFont()) / 13.
double FormScale();

// Makes the windows' style the application's style; call once a QApplication
// exists and before any window is made.
void InstallFormStyle();

// A designed length or coordinate, scaled to the display.
int Scaled(int designed);

// A designed rectangle, each edge scaled.
QRect ScaledRect(int left, int top, int width, int height);

}  // namespace orvane::win
