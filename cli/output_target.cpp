#include "cli/output_target.h"

#include <cerrno>

#include "cli/errors.h"
#include "cli/output_file.h"

namespace orvane::cli {
namespace {

[[noreturn]] void CannotWriteStandardOutput(int error) {
  std::string message = "cannot write the standard output";
  if (error != 0)
    message += ": " + SystemError(error);
  throw FileError(message);
}

class StandardOutput final : public OutputTarget {
 public:
  explicit StandardOutput(std::ostream& out) : out_(out) {}

  void Write(std::string_view bytes) override {
    errno = 0;
    if (!out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
      CannotWriteStandardOutput(errno);
  }
  void Commit() override { FinishStandardOutput(out_); }
  void Abort() noexcept override {}

 private:
  std::ostream& out_;
};

}  // namespace

std::string CannotWrite(const std::string& name, int error) {
  return "cannot write '" + name + "': " + SystemError(error);
}

std::unique_ptr<OutputTarget> OpenOutput(const std::optional<std::string>& name,
                                         std::ostream& standard_output) {
  if (!name || *name == "-")
    return std::make_unique<StandardOutput>(standard_output);
  if (name->empty())
    throw FileError("cannot write '': " + SystemError(ENOENT));
  return OpenOutputFile(*name);
}

void FinishStandardOutput(std::ostream& out) {
  // A stream that failed earlier has lost bytes already; the flush tells
  // about those still buffered, and errno says why when the system knows.
  errno = 0;
  if (!out.flush())
    CannotWriteStandardOutput(errno);
}

}  // namespace orvane::cli
