// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The file side of OutputTarget, with the file system's specifics: one
// implementation for POSIX systems (output_file_posix.cpp) and a portable
// one in standard C++ for the others (output_file_portable.cpp).
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/output_target.h"

namespace orvane::cli {

// The file named `name`, as OutputTarget describes; a name that reaches the
// process's standard output is written to `standard_output`. Throws
// FileError.
std::unique_ptr<OutputTarget> OpenOutputFile(const std::string& name,
                                             std::ostream& standard_output);

// The standard output, `out`, as an output (cli/output_target.cpp).
std::unique_ptr<OutputTarget> OpenStandardOutput(std::ostream& out);

// What `name` reaches when read or written, as a key that is equal for two
// names of one regular file (existing, or the same new file to be created
// in the same folder); no name is standard input or output, the descriptor
// `standard_descriptor`. None for a file that is not a regular one or
// cannot be looked at.
std::optional<std::string> FileIdentity(const std::optional<std::string>& name,
                                        int standard_descriptor);

// Removes every temporary file that exists now, without freeing or
// allocating memory: for a process that is ending abnormally.
void RemoveTemporaryFiles() noexcept;

// "cannot write 'NAME': " and the text of `error`.
std::string CannotWrite(const std::string& name, int error);

}  // namespace orvane::cli
