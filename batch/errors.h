// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The failures of reading and writing files and standard streams, one type
// for every form: what was being done, to which file, and the system's
// reason.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvane::batch {

// A file or standard stream that cannot be opened, read or written. The
// message names it: "cannot write 'out.csv': No space left on device",
// "cannot read the standard input: Input/output error".
class FileError : public std::runtime_error {
 public:
  enum class Action : std::uint8_t { kRead, kWrite };

  // A failure to read or write the file named `name` (empty: the standard
  // input for kRead, the standard output for kWrite), for `reason`.
  FileError(Action action, std::string name, std::string reason);
  // A message put together by the caller; a write's unless it says otherwise.
  explicit FileError(const std::string& message, Action action = Action::kWrite);

  Action action() const { return action_; }
  // The file's name as given; empty for a standard stream or a message of
  // the caller's own.
  const std::string& name() const { return name_; }
  // The system's reason, "No space left on device"; empty for a message of
  // the caller's own.
  const std::string& reason() const { return reason_; }

 private:
  Action action_;
  std::string name_, reason_;
};

// The system's text for an errno value, "No space left on device"; safe
// from any thread.
std::string SystemError(int error);

}  // namespace orvane::batch
