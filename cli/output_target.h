// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Where a form's output goes: standard output, or the file the user named,
// written so that nothing is lost and nothing is exposed.
//
// A regular file (new or existing) is written under a short temporary name
// in its own folder and renamed over it only by `Commit`, so that it appears
// complete or not at all; the file it replaces keeps its mode and, where the
// process may set them, its owner and group. A symbolic link is followed and
// its target replaced, the link staying a link. A named pipe, a device or any
// other file that is not a regular one is written directly, as the shell's
// ">" would. A name that reaches one of the process's own descriptors
// (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N) is written through
// that descriptor at its position, as "-" is, whatever it points to: a file
// opened for appending keeps what it held, a deleted file stays deleted.
// SIGINT, SIGTERM, SIGHUP and SIGQUIT while temporary files exist remove
// them before the process ends with the signal's usual status.
//
// Every failure throws FileError with a message that names the output.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "batch/csv.h"

namespace orvane::cli {

class OutputTarget : public batch::ByteSink {
 public:
  // Throws FileError when the bytes cannot be written.
  void Write(std::string_view bytes) override = 0;
  // Makes sure that everything written is out whole (flushed, closed),
  // short of putting a replaced file in its place. Throws FileError when
  // that fails; the file is then as it was before. Called again, or by
  // Commit after it, it does nothing more.
  virtual void Complete() = 0;
  // Ends the output: Complete, then a replaced file in its place.
  // Throws FileError when that fails; the file is then as it was before.
  virtual void Commit() = 0;
  // Whether what is written goes out as it is written, with nothing to
  // take back: standard output, a pipe, a device, a descriptor.
  virtual bool Direct() const = 0;
  // Gives the output up: a file being replaced stays as it was (what went
  // into a pipe or to standard output cannot be taken back). The destructor
  // does this for an output that was never committed.
  virtual void Abort() noexcept = 0;
};

// The output named `name`: standard output (`standard_output`) when there is
// no name or it is "-", otherwise the file of that name.
// Throws FileError when the file cannot be opened or created, or replacing
// it would be refused at the end (a folder that takes no new file, another
// user's file in a sticky folder).
std::unique_ptr<OutputTarget> OpenOutput(const std::optional<std::string>& name,
                                         std::ostream& standard_output);

// Commits several outputs together: none replaces its file unless every one
// was written whole (all are completed before the first is put in place).
// On a failure the outputs not yet in place are given up.
void CommitTogether(std::span<OutputTarget* const> outputs);

// Flushes standard output; throws FileError when what went to it could not
// be written ("cannot write the standard output: No space left on device").
void FinishStandardOutput(std::ostream& out);

// Why standard output could not be written, from errno (0: unknown):
// "cannot write the standard output: No space left on device".
std::string CannotWriteStandardOutputText(int error);

// A file that a form reads or writes, as its command line names it.
struct NamedFile {
  std::string_view option;          // "--input", "--output"
  std::optional<std::string> name;  // the name given; none or "-": the standard stream
  std::string_view role;            // "the input tree", "the report"
};

// Before anything is read: throws FileError, naming both, when an output
// is the input (the same file, whatever the path, link or hard link leads
// to it) or two outputs are the same file. Only regular files, existing or
// to be created, are compared: two names of one pipe or device are allowed.
void RefuseSameFiles(const NamedFile& input, std::span<const NamedFile> outputs);

}  // namespace orvane::cli
