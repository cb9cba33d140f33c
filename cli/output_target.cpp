// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "cli/output_target.h"

#include <cerrno>
#include <vector>

#include "cli/errors.h"
#include "cli/output_file.h"

namespace orvane::cli {
namespace {

[[noreturn]] void CannotWriteStandardOutput(int error) {
  throw FileError(CannotWriteStandardOutputText(error));
}

// Holds a reference, so the stream must outlive this object. Complete and Commit do the same
// flush: CommitTogether calls both, and the second finds nothing new to send. Abort is empty
// because bytes already handed to the stream cannot be recalled.
class StandardOutput final : public OutputTarget {
 public:
  explicit StandardOutput(std::ostream& out) : out_(out) {}

  void Write(std::string_view bytes) override {
    // A stream can fail without setting errno; clearing it first keeps an older, unrelated error
    // from being reported as the reason.
    errno = 0;
    if (!out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
      CannotWriteStandardOutput(errno);
  }
  void Complete() override { FinishStandardOutput(out_); }
  void Commit() override { FinishStandardOutput(out_); }
  bool Direct() const override { return true; }
  void Abort() noexcept override {}

 private:
  std::ostream& out_;
};

std::string Quoted(const std::string& name) {
  return "'" + name + "'";
}

// "--output 'r.csv'", or "the standard output" for none.
std::string Described(const NamedFile& file, std::string_view standard) {
  if (!file.name || *file.name == "-")
    return std::string(standard);
  return std::string(file.option) + " " + Quoted(*file.name);
}

}  // namespace

std::unique_ptr<OutputTarget> OpenStandardOutput(std::ostream& out) {
  return std::make_unique<StandardOutput>(out);
}

std::string CannotWrite(const std::string& name, int error) {
  return "cannot write '" + name + "': " + SystemError(error);
}

std::unique_ptr<OutputTarget> OpenOutput(const std::optional<std::string>& name,
                                         std::ostream& standard_output) {
  if (!name || *name == "-")
    return OpenStandardOutput(standard_output);
  // An empty name is neither absent nor "-", so it gets this far; it is refused with the ENOENT
  // text before OpenOutputFile sees it.
  if (name->empty())
    throw FileError("cannot write '': " + SystemError(ENOENT));
  return OpenOutputFile(*name, standard_output);
}

void CommitTogether(std::span<OutputTarget* const> outputs) {
  try {
    // Two passes, not one: if the second of two outputs fails in Complete, the first has not been
    // committed yet and can still be given up.
    for (OutputTarget* output : outputs)
      output->Complete();
    for (OutputTarget* output : outputs)
      output->Commit();
  } catch (...) {
    // Reaches every output, including those whose Commit already succeeded, so Abort must be
    // harmless after Commit. Being noexcept, it cannot displace the exception rethrown below.
    for (OutputTarget* output : outputs)
      output->Abort();
    throw;
  }
}

std::string CannotWriteStandardOutputText(int error) {
  std::string message = "cannot write the standard output";
  if (error != 0)
    message += ": " + SystemError(error);
  return message;
}

void FinishStandardOutput(std::ostream& out) {
  // A stream that failed earlier has lost bytes already; the flush tells
  // about those still buffered, and errno says why when the system knows.
  errno = 0;
  if (!out.flush())
    CannotWriteStandardOutput(errno);
}

void RefuseSameFiles(const NamedFile& input, std::span<const NamedFile> outputs) {
  constexpr int kStandardInput = 0, kStandardOutput = 1;
  // An absent name and "-" both go to FileIdentity as no name, along with the descriptor number of
  // the standard stream. An empty result means there is nothing to compare.
  const std::optional<std::string> read =
      FileIdentity(input.name && *input.name != "-" ? input.name : std::nullopt, kStandardInput);
  std::vector<std::optional<std::string>> written;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const NamedFile& output = outputs[i];
    // Stored even when empty, so that written[j] and outputs[j] stay the same output; the message
    // below relies on that.
    written.push_back(FileIdentity(output.name && *output.name != "-" ? output.name : std::nullopt,
                                   kStandardOutput));
    const std::optional<std::string>& here = written.back();
    if (!here)
      continue;
    // `here` has a value by now, so an input without an identity never matches.
    if (here == read) {
      throw FileError(
          Described(output, "the standard output") + " is " + std::string(input.role) + " " +
          (input.name && *input.name != "-" ? Quoted(*input.name)
                                            : std::string("(standard input)")) +
          ": writing " + std::string(output.role) + " there would overwrite it; name another file");
    }
    // Only earlier outputs are compared, so each pair is checked once: if outputs 0 and 2 are one
    // file, it is found at i = 2, j = 0.
    for (std::size_t j = 0; j < i; ++j) {
      if (written[j] == here) {
        throw FileError(Described(outputs[j], "the standard output") + " and " +
                        Described(output, "the standard output") +
                        " are the same file: " + std::string(outputs[j].role) + " and " +
                        std::string(output.role) + " need a file each");
      }
    }
  }
}

}  // namespace orvane::cli
