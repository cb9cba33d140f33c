// Where a form's output goes: standard output, or the file the user named,
// written so that nothing is lost and nothing is exposed.
//
// A regular file (new or existing) is written under a short temporary name
// in its own folder and renamed over it only by `Commit`, so that it appears
// complete or not at all; the file it replaces keeps its mode and, where the
// process may set them, its owner and group. A symbolic link is followed and
// its target replaced, the link staying a link. A named pipe, a device or any
// other file that is not a regular one is written directly, as the shell's
// ">" would. SIGINT, SIGTERM and SIGHUP while a temporary file exists remove
// it before the process ends with the signal's usual status.
//
// Every failure throws FileError with a message that names the output.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "batch/csv.h"

namespace orvane::cli {

class OutputTarget : public batch::ByteSink {
 public:
  // Throws FileError when the bytes cannot be written.
  void Write(std::string_view bytes) override = 0;
  // Ends the output: everything written out, a replaced file in its place.
  // Throws FileError when that fails; the file is then as it was before.
  virtual void Commit() = 0;
  // Gives the output up: a file being replaced stays as it was (what went
  // into a pipe or to standard output cannot be taken back). The destructor
  // does this for an output that was never committed.
  virtual void Abort() noexcept = 0;
};

// The output named `name`: standard output (`standard_output`) when there is
// no name or it is "-", otherwise the file of that name.
// Throws FileError when the file cannot be opened or created.
std::unique_ptr<OutputTarget> OpenOutput(const std::optional<std::string>& name,
                                         std::ostream& standard_output);

// Flushes standard output; throws FileError when what went to it could not
// be written ("cannot write the standard output: No space left on device").
void FinishStandardOutput(std::ostream& out);

}  // namespace orvane::cli
