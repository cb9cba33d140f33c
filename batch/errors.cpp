// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "batch/errors.h"

#include <system_error>
#include <utility>

namespace orvane::batch {
namespace {

// Builds the one-line message behind a FileError: the action and the name choose the wording, and
// the system's reason follows after a colon. An empty name means the standard input for a read and
// the standard output for a write, and only a real file name is put in quotes.
std::string FileErrorText(FileError::Action action, const std::string& name,
                          const std::string& reason) {
  const bool read = action == FileError::Action::kRead;
  std::string text = read ? "cannot read " : "cannot write ";
  if (name.empty())
    text += read ? "the standard input" : "the standard output";
  else
    text.append("'").append(name).append("'");
  return text.append(": ").append(reason);
}

}  // namespace

// The base class is initialised before the members, so the message is composed from `name` and
// `reason` while they still hold their text; the moves come after.
FileError::FileError(Action action, std::string name, std::string reason)
    : std::runtime_error(FileErrorText(action, name, reason)),
      action_(action),
      name_(std::move(name)),
      reason_(std::move(reason)) {}

FileError::FileError(const std::string& message, Action action)
    : std::runtime_error(message), action_(action) {}

std::string SystemError(int error) {
  // Unlike strerror, safe from any thread.
  return std::generic_category().message(error);
}

}  // namespace orvane::batch
