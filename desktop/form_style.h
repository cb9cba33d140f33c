// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The look that both windows share: the form font, its measure, and the
// style of the controls.
//
// The windows were laid out for a font whose digit "0" is 13 pixels high (on
// a display of 96 pixels per inch). Every control edge is scaled by the ratio
// of the actual text height of the form font to 13 (see form_layout.h).
#pragma once

#include <QBrush>
#include <QFont>
#include <QRect>

class QKeyEvent;
class QWidget;

namespace orvane::win {

// The text height of the design: controls stand at their designed
// coordinates when the form font measures this.
inline constexpr int kDesignedTextHeight = 13;

// The font of both windows. Where the desktop names a general font (a
// platform theme such as qt6ct, KDE's or GNOME's), that font, so that a user
// who chose large or particular type gets it here too; otherwise "MS Sans
// Serif" where it is installed, else the nearest in metrics (Liberation
// Sans), at a character height of 11 pixels, regular.
QFont FormFont();

// The design's own font: "MS Sans Serif" or Liberation Sans, 11 pixels.
QFont DesignFont();

// The height of a font's character cell, the measure of the design (13).
int FormTextHeight(const QFont& font);

// Gives `w` and every widget inside it the font `font`, whatever fonts the
// platform theme sets for particular widget classes.
void ApplyFont(QWidget* w, const QFont& font);

// The keyboard modifiers of a key press, the keypad flag left out.
Qt::KeyboardModifiers Modifiers(const QKeyEvent& key);

// The ground of a table row that wants attention (a row with a problem, a
// row that failed): some of the selection colour over the view's ground, so
// that the text keeps its colour and its contrast in light and dark schemes.
QBrush MarkedRowBrush();

// Makes the windows' style the application's style; call once a QApplication
// exists and before any window is made.
void InstallFormStyle();

// A designed length or coordinate, scaled by `scale`.
int Scaled(int designed, double scale);

// A designed rectangle, each edge scaled by `scale`.
QRect ScaledRect(const QRect& designed, double scale);

}  // namespace orvane::win
