// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// A fresh main window and about box for every test function, shown and
// active, with the error box recording what it would show instead of
// showing it, and keys and clicks delivered through the window as the
// window system delivers them.
#pragma once

#include <QApplication>
#include <QTest>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "desktop/about_box.h"
#include "desktop/application.h"
#include "desktop/error_box.h"
#include "desktop/form_style.h"
#include "desktop/main_window.h"
#include "reckoning/clock.h"
#include "reckoning/conversions.h"

namespace orvane::win::testing {

inline const FixedClock kToday{std::chrono::year{2026} / 12 / 22};

class WindowFixture {
 protected:
  std::unique_ptr<TOrvaneFm> fm_;
  std::unique_ptr<TAboutBox> about_;
  std::vector<ErrorBoxContent> shown_;  // the error boxes that would have shown
  TFormatSettings settings_;

  // To be called from the test's init() and cleanup().
  void SetUpWindows(TFormatSettings settings = {}) {
    InstallFormStyle();  // the program's look, as at start-up
    shown_.clear();
    previous_ = SetErrorPresenter([this](const ErrorBoxContent& c) { shown_.push_back(c); });
    QApplication::setApplicationName(QStringLiteral("orvane"));
    Fresh(std::move(settings));
  }
  void TearDownWindows() {
    SetErrorPresenter(previous_);
    Release();
  }

  // Makes the windows afresh, the main window shown and active.
  void Fresh(TFormatSettings settings = {}) {
    settings_ = std::move(settings);
    Release();
    fm_ = std::make_unique<TOrvaneFm>(settings_, kToday);
    about_ = std::make_unique<TAboutBox>();
    fm_->SetAboutBox(about_.get());
    fm_->show();
    QVERIFY(QTest::qWaitForWindowActive(fm_.get()));
  }

  QWidget* Focus() const { return QApplication::focusWidget(); }

  // A key as the user presses it: to the window, delivered to the focus.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(fm_->windowHandle(), key, mods);
  }
  void Type(const QString& text) {
    for (const QChar c : text)
      QTest::keyClick(fm_->windowHandle(), c.toLatin1());
  }
  // A click as the window system delivers it, at the middle of `w`.
  void Click(QWidget* w) {
    QTest::mouseClick(fm_->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      w->mapTo(fm_.get(), w->rect().center()));
  }
  // Tabs on until `target` has the focus; false if it never gets it.
  bool TabTo(QWidget* target) {
    for (int i = 0; i < 20 && Focus() != target; ++i)
      Key(Qt::Key_Tab);
    return Focus() == target;
  }

 private:
  void Release() {
    about_.reset();
    fm_.reset();
  }

  ErrorPresenter previous_;
};

}  // namespace orvane::win::testing
