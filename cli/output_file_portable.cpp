// OutputTarget's file side in standard C++ alone, for systems without the
// POSIX calls (Windows): std::filesystem follows symbolic links and renames
// the temporary file over the target; a file that is not a regular one is
// written directly. The file's attributes beyond its read-only state and
// its owner are not kept, and of the signals only SIGINT and SIGTERM exist.
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <system_error>

#include "cli/errors.h"
#include "cli/output_file.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::array<int, 2> kSignals = {SIGINT, SIGTERM};

std::array<char, 4096> g_temp_path{};
volatile std::sig_atomic_t g_temp_exists = 0;

extern "C" void RemoveTemporaryAndEnd(int signal_number) {
  if (g_temp_exists)
    std::remove(g_temp_path.data());
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

#ifdef _WIN32
// The names Windows keeps for devices in every folder, "NUL", "con.txt",
// "COM1": the file system knows no such file, and writing goes to the
// device.
bool IsDeviceName(const fs::path& path) {
  std::string stem = path.filename().string();
  stem = stem.substr(0, stem.find('.'));
  for (char& c : stem)
    c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" ||
      stem == "CONOUT$")
    return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
         stem[3] >= '1' && stem[3] <= '9';
}
#else
bool IsDeviceName(const fs::path&) {
  return false;
}
#endif

std::string Message(const std::string& name, const std::error_code& error) {
  return "cannot write '" + name + "': " + error.message();
}

class FileOutput final : public OutputTarget {
 public:
  // With an empty `temp`, writes `path` directly.
  FileOutput(std::string name, fs::path path, fs::path temp)
      : name_(std::move(name)), path_(std::move(path)), temp_(std::move(temp)) {
    const fs::path& opened = temp_.empty() ? path_ : temp_;
    if (!temp_.empty()) {
      const std::string text = temp_.string();
      if (text.size() >= g_temp_path.size())
        throw FileError(CannotWrite(name_, ENAMETOOLONG));
      std::memcpy(g_temp_path.data(), text.c_str(), text.size() + 1);
      for (std::size_t i = 0; i < kSignals.size(); ++i)
        old_[i] = std::signal(kSignals[i], RemoveTemporaryAndEnd);
    }
    file_ = std::fopen(opened.string().c_str(), "wb");
    if (!file_) {
      const int error = errno;
      Restore();
      throw FileError(CannotWrite(name_, error));
    }
    g_temp_exists = !temp_.empty();
  }
  ~FileOutput() override { Abort(); }
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;

  void Write(std::string_view bytes) override {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
      Fail(errno);
  }

  void Commit() override {
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0)
      Fail(errno);
    if (temp_.empty())
      return;
    std::error_code error;
    if (existing_permissions_)
      fs::permissions(temp_, *existing_permissions_, error);
    fs::rename(temp_, path_, error);
    if (error) {
      Abort();
      throw FileError(Message(name_, error));
    }
    g_temp_exists = 0;
    Restore();
  }

  void Abort() noexcept override {
    if (file_)
      std::fclose(file_);
    file_ = nullptr;
    if (g_temp_exists && !temp_.empty()) {
      g_temp_exists = 0;
      std::error_code ignored;
      fs::remove(temp_, ignored);
    }
    Restore();
  }

  void KeepPermissions(fs::perms permissions) { existing_permissions_ = permissions; }

 private:
  [[noreturn]] void Fail(int error) {
    Abort();
    throw FileError(CannotWrite(name_, error));
  }
  void Restore() noexcept {
    if (temp_.empty() || restored_)
      return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
      std::signal(kSignals[i], old_[i] == SIG_ERR ? SIG_DFL : old_[i]);
    restored_ = true;
  }

  std::string name_;
  fs::path path_, temp_;
  std::FILE* file_ = nullptr;
  std::optional<fs::perms> existing_permissions_;
  std::array<void (*)(int), kSignals.size()> old_{};
  bool restored_ = false;
};

}  // namespace

std::unique_ptr<OutputTarget> OpenOutputFile(const std::string& name) {
  fs::path path(name);
  std::error_code error;
  for (int links = 0; fs::is_symlink(fs::symlink_status(path, error)); ++links) {
    if (links == 40)
      throw FileError(CannotWrite(name, ELOOP));
    const fs::path to = fs::read_symlink(path, error);
    if (error)
      throw FileError(Message(name, error));
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  const fs::file_status status = fs::status(path, error);
  if (fs::is_directory(status))
    throw FileError(CannotWrite(name, EISDIR));
  if ((fs::exists(status) && !fs::is_regular_file(status)) || IsDeviceName(path))
    return std::make_unique<FileOutput>(name, path, fs::path());

  // A short name of its own beside the target.
  constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  fs::path temp;
  for (int attempt = 0; attempt < 100 && (temp.empty() || fs::exists(temp)); ++attempt) {
    std::string leaf = ".orvane-";
    for (int i = 0; i < 6; ++i)
      leaf += kAlphabet[pick(random)];
    temp = path.parent_path() / leaf;
  }
  auto output = std::make_unique<FileOutput>(name, path, temp);
  if (fs::exists(status))
    output->KeepPermissions(status.permissions());
  return output;
}

}  // namespace orvane::cli
