// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// OutputTarget's file side in standard C++ alone, for systems without the
// POSIX calls (Windows): std::filesystem follows symbolic links and renames
// the temporary file over the target; a file that is not a regular one is
// written directly. The file's attributes beyond its read-only state and
// its owner are not kept, and of the signals only SIGINT and SIGTERM exist.
// The process's own descriptors have no names here.
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <system_error>

#include "cli/errors.h"
#include "cli/output_file.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::array<int, 2> kSignals = {SIGINT, SIGTERM};

// The temporary files that exist at a time, for the handler (a form writes
// at most a few outputs together).
struct TemporarySlot {
  std::array<char, 4096> path{};
  volatile std::sig_atomic_t exists = 0;
};
constexpr std::size_t kSlots = 4;
std::array<TemporarySlot, kSlots> g_slots;
std::array<bool, kSlots> g_slot_taken{};  // under g_mutex
std::mutex g_mutex;
// The handler is in place while any temporary file may exist.
int g_guards = 0;
std::array<void (*)(int), kSignals.size()> g_old_handlers{};

void UnlinkTemporaries() noexcept {
  for (TemporarySlot& slot : g_slots) {
    if (slot.exists)
      std::remove(slot.path.data());
  }
}

extern "C" void RemoveTemporaryAndEnd(int signal_number) {
  UnlinkTemporaries();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// Takes a free entry of g_slots, installing the handler for the first.
std::size_t TakeSlot() {
  const std::lock_guard lock(g_mutex);
  for (std::size_t i = 0; i < kSlots; ++i) {
    if (g_slot_taken[i])
      continue;
    g_slot_taken[i] = true;
    if (g_guards++ == 0) {
      for (std::size_t s = 0; s < kSignals.size(); ++s)
        g_old_handlers[s] = std::signal(kSignals[s], RemoveTemporaryAndEnd);
    }
    return i;
  }
  return kSlots;
}

void ReleaseSlot(std::size_t slot) noexcept {
  const std::lock_guard lock(g_mutex);
  g_slot_taken[slot] = false;
  if (--g_guards > 0)
    return;
  for (std::size_t s = 0; s < kSignals.size(); ++s)
    std::signal(kSignals[s], g_old_handlers[s] == SIG_ERR ? SIG_DFL : g_old_handlers[s]);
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
      if (text.size() >= g_slots[0].path.size())
        throw FileError(CannotWrite(name_, ENAMETOOLONG));
      slot_ = TakeSlot();
      if (slot_ == kSlots)
        throw FileError(CannotWrite(name_, EMFILE));
      std::memcpy(g_slots[slot_].path.data(), text.c_str(), text.size() + 1);
    }
    file_ = std::fopen(opened.string().c_str(), "wb");
    if (!file_) {
      const int error = errno;
      Release();
      throw FileError(CannotWrite(name_, error));
    }
    if (slot_ != kSlots)
      g_slots[slot_].exists = 1;
  }
  ~FileOutput() override {
    Abort();
    Release();
  }
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;

  void Write(std::string_view bytes) override {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
      Fail(errno);
  }

  void Complete() override {
    if (!file_)
      return;
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0)
      Fail(errno);
  }

  void Commit() override {
    Complete();
    if (slot_ == kSlots || !g_slots[slot_].exists)
      return;
    std::error_code error;
    if (existing_permissions_)
      fs::permissions(temp_, *existing_permissions_, error);
    fs::rename(temp_, path_, error);
    if (error) {
      Abort();
      throw FileError(Message(name_, error));
    }
    g_slots[slot_].exists = 0;
  }

  bool Direct() const override { return temp_.empty(); }

  void Abort() noexcept override {
    if (file_)
      std::fclose(file_);
    file_ = nullptr;
    if (slot_ != kSlots && g_slots[slot_].exists) {
      g_slots[slot_].exists = 0;
      std::error_code ignored;
      fs::remove(temp_, ignored);
    }
  }

  void KeepPermissions(fs::perms permissions) { existing_permissions_ = permissions; }

 private:
  [[noreturn]] void Fail(int error) {
    Abort();
    throw FileError(CannotWrite(name_, error));
  }
  void Release() noexcept {
    if (slot_ == kSlots)
      return;
    ReleaseSlot(slot_);
    slot_ = kSlots;
  }

  std::string name_;
  fs::path path_, temp_;
  std::size_t slot_ = kSlots;  // g_slots' entry for the temporary file
  std::FILE* file_ = nullptr;
  std::optional<fs::perms> existing_permissions_;
};

}  // namespace

std::unique_ptr<OutputTarget> OpenOutputFile(const std::string& name, std::ostream&) {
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

std::optional<std::string> FileIdentity(const std::optional<std::string>& name, int) {
  // Standard C++ cannot look at the standard streams' files, nor tell two
  // hard links apart from two files; the same path after links are
  // followed is what it can tell.
  if (!name || *name == "-")
    return std::nullopt;
  std::error_code error;
  const fs::file_status status = fs::status(*name, error);
  if (fs::exists(status) && !fs::is_regular_file(status))
    return std::nullopt;
  const fs::path path = fs::weakly_canonical(fs::absolute(*name, error), error);
  if (error)
    return std::nullopt;
  return path.string();
}

void RemoveTemporaryFiles() noexcept {
  UnlinkTemporaries();
}

}  // namespace orvane::cli
