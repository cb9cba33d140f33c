// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "desktop/error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "reckoning/exceptions.h"

namespace orvane::win {
namespace {

void ShowMessageBox(const ErrorBoxContent& content) {
  // Parentless and application-modal: every window of the program is
  // disabled while the box is up, and the active one is active again after.
  QPointer<QWidget> active = QApplication::activeWindow();
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(content.caption),
                  QString::fromStdString(content.text), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);  // blanks of a quoted text shown as they are
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  if (active)
    active->activateWindow();
}

ErrorPresenter& Presenter() {
  static ErrorPresenter presenter = ShowMessageBox;
  return presenter;
}

std::string Caption() {
  // The caption is the application title, at most 63 characters of it.
  return QApplication::applicationName().left(63).toStdString();
}

}  // namespace

ErrorPresenter SetErrorPresenter(ErrorPresenter presenter) {
  return std::exchange(Presenter(), std::move(presenter));
}

void ShowHandlerError(std::exception_ptr error) noexcept {
  try {
    std::string text;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      text = ShownMessage(e);
    } catch (...) {
      text = "Unknown error.";
    }
    Presenter()(ErrorBoxContent{Caption(), text});
  } catch (...) {
    // Showing the box failed (out of memory); there is nothing left to tell.
  }
}

}  // namespace orvane::win
