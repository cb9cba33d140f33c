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
#include <QWidget>

#include <vector>

#include "reckoning/clock.h"
#include "reckoning/conversions.h"
#include "reckoning/update_command.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace orvane::win {

class TMaskEdit;

// The answer box: selects its whole text whenever it receives the focus
// other than by a mouse click (or the window coming back).
class AnswerEdit final : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;

 protected:
  void focusInEvent(QFocusEvent* event) override;
};

class TOrvaneFm final : public QWidget {
  Q_OBJECT
 public:
  TOrvaneFm(const TFormatSettings& settings, const Clock& clock);
  ~TOrvaneFm() override;

  // The controls, in declared order.
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  TMaskEdit* Birth;
  TMaskEdit* Event;
  TMaskEdit* Years;
  QPushButton* BitBtn1;
  AnswerEdit* Answer;
  QRadioButton* RBage;
  QRadioButton* RbBirth;
  QLabel* Label4;
  QLabel* Label5;
  TMaskEdit* Months;
  QLabel* Label6;
  TMaskEdit* Days;
  QLabel* Label7;
  QCheckBox* AutoCopy;
  QRadioButton* RBEvent;
  QPushButton* Button1;
  QPushButton* CloseButton;
  QFrame* Panel1;

  // The click handlers.
  void BitBtn1Click();
  void Button1Click();
  void CloseButtonClick();

  // Every control that can take the focus, in tab order.
  std::vector<QWidget*> TabOrder() const;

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
  bool IsTabStop(QWidget* w) const;
  // Moves the focus from `from` along the tab order; `stops_only` skips
  // controls that are no tab stop.
  void MoveFocus(QWidget* from, bool forward, bool stops_only, Qt::FocusReason reason);
  void ApplyOuterGeometry();

  const TFormatSettings& settings_;
  const Clock& clock_;
  QScrollArea* scroll_ = nullptr;
  QWidget* content_ = nullptr;
  bool outer_geometry_applied_ = false;
  bool about_hidden_with_main_ = false;
};

}  // namespace orvane::win
