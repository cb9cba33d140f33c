// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The error box, and the one guard that every event handler runs inside.
//
// An exception that leaves a handler ends that handler only: the guard
// catches it before it can reach a Qt frame and shows the error box: the
// exception's message with a full stop appended, captioned with the
// application title (at most 63 characters of it), with the stop icon and
// one OK button, modal for the application. Afterwards the window that was
// active is active again and the program goes on in the state the handler
// reached.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace orvane::win {

// What one error box shows.
struct ErrorBoxContent {
  std::string caption;
  std::string text;
};

// Shows an error box and returns when it is dismissed. The program's presenter
// is a QMessageBox; tests put in one that records what would be shown.
using ErrorPresenter = std::function<void(const ErrorBoxContent&)>;

// Replaces the presenter; returns the one that was in force.
ErrorPresenter SetErrorPresenter(ErrorPresenter presenter);

// Shows the error box for `error` (the exception being handled).
void ShowHandlerError(std::exception_ptr error) noexcept;

// Runs the body of an event handler; an exception leaving it is shown.
template <class Body>
void Guarded(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
    ShowHandlerError(std::current_exception());
  }
}

}  // namespace orvane::win
