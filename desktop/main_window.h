// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The main window: entry fields for a date of birth, a date of an event and
// an age, the choice of what to calculate, the answer box, Auto Copy, and the
// Update, About and Close buttons.
//
// The window only lays out and routes: the Update button hands the texts of
// the entry fields and the checked mode to the Update command of the
// reckoning library and shows what it gives, and the masked entry fields keep
// their cells in a model of their own.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

#include "desktop/form_style.h"
#include "form/form.h"
#include "reckoning/clock.h"
#include "reckoning/conversions.h"
#include "reckoning/update_command.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

namespace orvane::win {

class TAboutBox;
class TMaskEdit;

// The answer box: selects its whole text whenever it receives the focus
// other than by a mouse click (or the window coming back). A character typed
// with Alt or Super held is a shortcut, never text.
class AnswerEdit final : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// A mode button that takes a click anywhere on it, as wide as designed, not
// only on its circle and caption.
class ModeButton final : public QRadioButton {
  Q_OBJECT
 public:
  using QRadioButton::QRadioButton;

 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class TOrvaneFm final : public QWidget {
  Q_OBJECT
 public:
  // The window in `font` (every control takes it), laid out for it.
  TOrvaneFm(TFormatSettings settings, const Clock& clock, const QFont& font = FormFont());
  ~TOrvaneFm() override;

  // The controls, in declared order.
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  TMaskEdit* Birth = nullptr;
  TMaskEdit* Event = nullptr;
  TMaskEdit* Years = nullptr;
  QPushButton* BitBtn1 = nullptr;
  AnswerEdit* Answer = nullptr;
  QRadioButton* RBage = nullptr;
  QRadioButton* RbBirth = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  TMaskEdit* Months = nullptr;
  QLabel* Label6 = nullptr;
  TMaskEdit* Days = nullptr;
  QLabel* Label7 = nullptr;
  QCheckBox* AutoCopy = nullptr;
  QRadioButton* RBEvent = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* CloseButton = nullptr;
  QFrame* Panel1 = nullptr;

  // The about box that About shows and that minimising hides with the
  // window; none until it is handed over.
  void SetAboutBox(TAboutBox* about_box);

  // The click handlers.
  void BitBtn1Click();
  void Button1Click();
  void CloseButtonClick();

  // Every control that can take the focus, in tab order.
  std::vector<QWidget*> TabOrder() const;

  // The factor by which the designed coordinates are scaled in the window's
  // font: 1 at the design's text height (see form_layout.h).
  double Scale() const { return scale_; }

  // Every control with its designed rectangle, in stacking order.
  std::vector<std::pair<QWidget*, QRect>> DesignedControls() const;

  // Where a control stands in the form, whatever widget it is a child of
  // (the mode buttons stand in Panel1).
  QRect PlacedGeometry(const QWidget* w) const;

 Q_SIGNALS:
  // The window has closed; the application object ends the program on it.
  void Closed();

 protected:
  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // The control of the form that `w` is, if any.
  std::optional<form::Control> ControlOf(const QWidget* w) const;
  // The checked mode button.
  form::Mode CheckedMode() const;
  // Follows a route of the form from the control with the focus.
  void Follow(const form::Route& route);
  void ApplyOuterGeometry();
  // Tells a screen reader the new answer.
  void Announce(const QString& answer);
  // The window's colours from the palette's roles.
  void ApplyColours();
  // Places every control for the window's font.
  void LayOut();

  const TFormatSettings settings_;
  const Clock& clock_;
  double scale_ = 1.0;
  QScrollArea* scroll_ = nullptr;
  QWidget* content_ = nullptr;
  // The client area that the form needs in the window's font; empty at the
  // design font, where the stored outer size holds.
  QSize needed_client_;
  bool outer_geometry_applied_ = false;
  QPointer<TAboutBox> about_box_;
  bool about_hidden_with_main_ = false;
};

}  // namespace orvane::win
