// The file side of OutputTarget, with the file system's specifics: one
// implementation for POSIX systems (output_file_posix.cpp) and a portable
// one in standard C++ for the others (output_file_portable.cpp).
#pragma once

#include <memory>
#include <string>

#include "cli/output_target.h"

namespace orvane::cli {

// The file named `name`, as OutputTarget describes. Throws FileError.
std::unique_ptr<OutputTarget> OpenOutputFile(const std::string& name);

// "cannot write 'NAME': " and the text of `error`.
std::string CannotWrite(const std::string& name, int error);

}  // namespace orvane::cli
