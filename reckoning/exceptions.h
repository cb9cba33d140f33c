// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The exceptions of the window and of the conversions' throwing forms: they
// carry the message text the user is shown. The conversions and the Update
// command return their errors as values (reckoning/errors.h); where an error
// must leave an event handler, `ThrowConversionError` turns it into an
// EConvertError with the same message. An exception that leaves an event handler ends that
// handler only and is shown in the error box, its message with a full stop
// appended.
#pragma once

#include <stdexcept>
#include <string>

#include "reckoning/errors.h"

namespace orvane {

// The root of Orvane's own exceptions. `ClassName` names the class in the box
// of an error that escapes start-up.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  virtual const char* ClassName() const noexcept { return "Exception"; }
};

// A text that is no date or number, or a year, month and day that make no
// real date.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EConvertError"; }
};

// The message exactly as the error box shows it: the exception's message with
// a full stop always appended.
inline std::string ShownMessage(const std::exception& e) {
  std::string text(e.what());
  EndShownMessage(text);
  return text;
}

}  // namespace orvane
