// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The failures of orvane-calc itself, as distinct from the reckoning's
// conversion errors: each ends the call with exit status 2 and a message on
// standard error that starts with the program's name.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "batch/errors.h"

namespace orvane::cli {

// The start of every message of the program's own.
inline constexpr std::string_view kProgramPrefix = "orvane-calc: ";

// Wrong usage: an unknown option, an option without its value, an unknown
// MODE. The message is followed by a line saying where to find the help.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file or standard stream that cannot be opened, read or written
// (batch/errors.h), and the system's text for an errno value.
using batch::FileError;
using batch::SystemError;

// The texts for the resources a run may lack, after the program's name.
inline constexpr std::string_view kOutOfMemory = "out of memory";
inline constexpr std::string_view kCannotStartThread = "cannot start a thread";

// The text for an exception that no form caught: kOutOfMemory for
// std::bad_alloc (and a length beyond what can be held), kCannotStartThread
// for the system_error of a thread that cannot be had, the exception's own
// text for others, "an unexpected failure" for none. Allocates nothing, for
// a process that has run out of memory.
std::string_view EscapedFailureText(const std::exception_ptr& failure) noexcept;

}  // namespace orvane::cli
