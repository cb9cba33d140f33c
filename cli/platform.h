// What the batch asks of the platform (one small file for each).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cli/chunks.h"

namespace orvane::cli {

// The number of processors this process may run on (at least 1).
unsigned AvailableCores();

// Whether the standard input is a regular file (and not a pipe or terminal).
bool StandardInputIsRegularFile();

// A file opened for reading at any offset by several threads at once.
class PositionedFile final : public PositionedSource {
 public:
  // Throws Exception when it cannot be opened.
  explicit PositionedFile(const std::string& path);
  ~PositionedFile() override;
  PositionedFile(const PositionedFile&) = delete;
  PositionedFile& operator=(const PositionedFile&) = delete;

  // Its size now.
  std::uint64_t Size() const;
  // Throws Exception when the reading fails.
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;

 private:
  struct Handle;
  std::string path_;
  std::unique_ptr<Handle> handle_;
};

}  // namespace orvane::cli
