// The failures of orvane-calc itself, as distinct from the reckoning's
// conversion errors: each ends the call with exit status 2 and a message on
// standard error that starts with the program's name.
#pragma once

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

}  // namespace orvane::cli
