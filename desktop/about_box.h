// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The about box: a small dialog-style window that names the program and its
// version, shows a picture and says what the program is for.
//
// It is created hidden at start-up and shown, not modally, by the main
// window's About button; its own button, Enter, Alt+F4 and the window
// manager's Close hide it again. It is never destroyed before the program
// ends, and it takes no input. It has no parent: neither it nor the main
// window owns the other, so either may lie above the other.
#pragma once

#include <QDialog>
#include <QFont>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include "desktop/form_style.h"

class QCloseEvent;
class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace orvane::win {

// Where the box goes when it is first shown on `screen`: centred by its outer
// size `outer` (frame included), each half dropping its remainder; an offset
// that comes out negative becomes 0, so a box larger than the screen stands
// at the screen's top-left corner.
// Example:
//   FirstShowingPosition({0, 0, 800, 600}, {305, 240})  // (247, 180)
//   FirstShowingPosition({0, 0, 200, 600}, {305, 240})  // (0, 180)
QPoint FirstShowingPosition(const QRect& screen, const QSize& outer);

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  // The box in `font` (its labels take it, bold and italic where designed),
  // laid out for it.
  explicit TAboutBox(const QFont& font = FormFont());

  // The factor by which the designed coordinates are scaled: 1 at the
  // design's text height (see form_layout.h). Final once the box has shown.
  double Scale() const { return scale_; }

  // Makes the box visible, brings it to the front and activates it. The first
  // time it is centred on its screen; after that it keeps whatever position it
  // has, so a box that the user moved reappears where it was left.
  void ShowBox();

  // Hiding the box while it is the active window first activates the window
  // it was shown from (the main window), as a window manager would not do
  // for a window that nothing owns.
  void setVisible(bool visible) override;

  // The controls, in the order of the layout. Panel1 and OKButton lie on the
  // window; the others lie on Panel1. They are made when the box first shows
  // (ShowBox or setVisible); until then every one is null.
  QFrame* Panel1 = nullptr;
  QLabel* ProgramIcon = nullptr;
  QLabel* ProductName = nullptr;
  QLabel* Version = nullptr;
  QLabel* Copyright = nullptr;
  QLabel* Comments = nullptr;
  QPushButton* OKButton = nullptr;
  QLabel* Label1 = nullptr;

 public Q_SLOTS:
  // Close About (clicked, or pressed by Enter or Space): hides the box.
  void OKButtonClick();

 protected:
  // Centres the box again when the frame of its first showing becomes known.
  bool event(QEvent* event) override;
  // Closing only hides the box; the object and everything in it survive.
  void closeEvent(QCloseEvent* event) override;
  // Escape does nothing: the box has no cancel button.
  void keyPressEvent(QKeyEvent* event) override;
  // Enter with a modifier held presses no button.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CentreOnScreen();
  // Makes the controls in the box's font, at their places for its text
  // height; once.
  void Build();
  // Sizes the labels, scales the box until every text fits and sets the
  // picture; once, before the box first shows.
  void LayOut();
  // Puts the box and its controls at their designed places scaled by `scale`.
  void Place(double scale);
  // The colours from the palette's roles.
  void ApplyColours();

  QFont font_;  // of every control
  double scale_ = 1.0;
  bool placed_ = false;              // centred at the first showing
  bool laid_out_ = false;            // labels sized and picture set
  bool centre_when_framed_ = false;  // first centred before the frame was known
  QPointer<QWidget> shown_from_;     // the window that was active when ShowBox was called
};

}  // namespace orvane::win
