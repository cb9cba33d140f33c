// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// OutputTarget's file side on POSIX systems: lstat/readlink to follow
// symbolic links and find the process's own descriptors behind a name, a temporary file made with
// O_EXCL beside the target, fchown/fchmod to keep the replaced file's owner and mode, rename(2) to
// put it in place, and signal handlers that remove it when the process is
// interrupted.
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>

#include "cli/errors.h"
#include "cli/output_file.h"

namespace orvane::cli {
namespace {

// ---- Removing the temporary files when a signal ends the process.

constexpr std::array<int, 4> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The temporary files that exist at a time (a form writes at most a few
// outputs together), for the handler: paths built beforehand, since the
// handler may only call async-signal-safe functions.
struct TemporarySlot {
  std::array<char, PATH_MAX + 1> path{};
  volatile std::sig_atomic_t exists = 0;
};
constexpr std::size_t kSlots = 4;
std::array<TemporarySlot, kSlots> g_slots;
// Which entries a ReplacedFile holds (under g_guard_mutex).
std::array<bool, kSlots> g_slot_taken{};

void UnlinkTemporaries() noexcept {
  for (TemporarySlot& slot : g_slots) {
    if (slot.exists)
      unlink(slot.path.data());
  }
}

extern "C" void RemoveTemporaryAndEnd(int signal_number) {
  UnlinkTemporaries();
  // SA_RESETHAND has put the default action back: raised again, the signal
  // ends the process once this handler returns, with the usual status.
  raise(signal_number);
}

// Blocks the signals for its lifetime, so that the temporary files and the
// handler's knowledge of them change together.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : kSignals)
      sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t old_;
};

// The handler is in place while any guard lives, and the earlier actions
// come back when the last one goes. A signal that was ignored (nohup) stays
// ignored. Guards are made and ended on one thread at a time.
std::mutex g_guard_mutex;
int g_guards = 0;
std::array<struct sigaction, kSignals.size()> g_old_actions{};

class TemporaryGuard {
 public:
  TemporaryGuard() {
    const std::lock_guard lock(g_guard_mutex);
    if (g_guards++ > 0)
      return;
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int s : kSignals)
      sigaddset(&action.sa_mask, s);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
      sigaction(kSignals[i], nullptr, &g_old_actions[i]);
      if (g_old_actions[i].sa_handler != SIG_IGN)
        sigaction(kSignals[i], &action, nullptr);
    }
  }
  ~TemporaryGuard() {
    const std::lock_guard lock(g_guard_mutex);
    if (--g_guards > 0)
      return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
      sigaction(kSignals[i], &g_old_actions[i], nullptr);
  }
  TemporaryGuard(const TemporaryGuard&) = delete;
  TemporaryGuard& operator=(const TemporaryGuard&) = delete;
};

// ---- Writing.

void WriteAll(int fd, std::string_view bytes, const std::string& name) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      throw FileError(CannotWrite(name, errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos)
    return ".";
  if (slash == 0)
    return "/";
  return path.substr(0, slash);
}

std::string LeafOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path the symbolic link `path` points at, relative to its folder.
std::string LinkTarget(const std::string& path, const std::string& name) {
  std::array<char, PATH_MAX + 1> target{};
  const ssize_t size = readlink(path.c_str(), target.data(), PATH_MAX);
  if (size < 0)
    throw FileError(CannotWrite(name, errno));
  const std::string to(target.data(), static_cast<std::size_t>(size));
  return (to.starts_with('/') || path.find('/') == std::string::npos) ? to
                                                                      : FolderOf(path) + "/" + to;
}

// The descriptor `path` names when it is one of this process's own, read
// from the path alone: N in a folder that is /dev/fd or /proc/PID/fd (or a
// thread's /proc/PID/task/TID/fd) of this process, whatever names the
// folder, and /dev/stdin, /dev/stdout and /dev/stderr.
std::optional<int> DescriptorNamed(const std::string& path) {
  const std::string leaf = LeafOf(path);
  if (leaf.empty())
    return std::nullopt;
  std::array<char, PATH_MAX + 1> resolved{};
  if (!realpath(FolderOf(path).c_str(), resolved.data()))
    return std::nullopt;
  const std::string folder = resolved.data();
  if (folder == "/dev") {
    constexpr std::array<std::string_view, 3> kStandard = {"stdin", "stdout", "stderr"};
    for (std::size_t fd = 0; fd < kStandard.size(); ++fd) {
      if (leaf == kStandard[fd])
        return static_cast<int>(fd);
    }
    return std::nullopt;
  }
  if (leaf.size() > 9 || leaf.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const std::string proc = "/proc/" + std::to_string(getpid());
  const bool own = folder == "/dev/fd" || folder == proc + "/fd" ||
                   (folder.starts_with(proc + "/task/") && folder.ends_with("/fd") &&
                    folder.find('/', proc.size() + 6) == folder.size() - 3);
  if (!own)
    return std::nullopt;
  return std::stoi(leaf);
}

// The descriptor of this process that writing `name` reaches, with the
// symbolic links on the way followed (a link to /dev/stdout too).
std::optional<int> OwnDescriptor(const std::string& name) {
  std::string path = name;
  for (int links = 0; links <= 40; ++links) {
    if (const std::optional<int> fd = DescriptorNamed(path))
      return fd;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      return std::nullopt;
    path = LinkTarget(path, name);
  }
  return std::nullopt;
}

// The path that writing `name` would reach: symbolic links followed, as
// many as the system would follow, to what they point at, whether it exists
// or not (a dangling link's target is created).
std::string FollowLinks(const std::string& name) {
  std::string path = name;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      return path;
    if (links == 40)
      throw FileError(CannotWrite(name, ELOOP));
    path = LinkTarget(path, name);
  }
}

// A pipe, a device or another file that is not a regular one: written as it
// is, with nothing to take back.
class DirectFile final : public OutputTarget {
 public:
  DirectFile(std::string name, int fd) : name_(std::move(name)), fd_(fd) {}
  ~DirectFile() override { Abort(); }
  DirectFile(const DirectFile&) = delete;
  DirectFile& operator=(const DirectFile&) = delete;

  void Write(std::string_view bytes) override { WriteAll(fd_, bytes, name_); }
  void Complete() override {
    if (fd_ < 0)
      return;
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 && errno != EINTR)
      throw FileError(CannotWrite(name_, errno));
  }
  void Commit() override { Complete(); }
  bool Direct() const override { return true; }
  void Abort() noexcept override {
    if (fd_ >= 0)
      close(fd_);
    fd_ = -1;
  }

 private:
  std::string name_;
  int fd_;
};

// One of the process's own descriptors, written where it stands; it stays
// open, as the process's caller opened it.
class DescriptorOutput final : public OutputTarget {
 public:
  DescriptorOutput(std::string name, int fd) : name_(std::move(name)), fd_(fd) {}

  void Write(std::string_view bytes) override { WriteAll(fd_, bytes, name_); }
  void Complete() override {}
  void Commit() override {}
  bool Direct() const override { return true; }
  void Abort() noexcept override {}

 private:
  std::string name_;
  int fd_;
};

// A regular file, new or replaced: a temporary file beside it until Commit.
class ReplacedFile final : public OutputTarget {
 public:
  // `existing` holds the status of the file replaced, or null for a new one.
  ReplacedFile(std::string name, std::string path, const struct stat* existing)
      : name_(std::move(name)), path_(std::move(path)) {
    if (existing) {
      mode_ = existing->st_mode & 07777;
      owner_ = existing->st_uid;
      group_ = existing->st_gid;
      keep_owner_ = true;
    }
    TakeSlot();
    const std::string folder = FolderOf(path_);
    // A short name of its own, so that a target name of any valid length
    // leaves room for it: ".orvane-" and six random characters.
    constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string temp = folder + "/.orvane-";
      for (int i = 0; i < 6; ++i)
        temp += kAlphabet[pick(random)];
      if (temp.size() > PATH_MAX)
        Refuse(CannotWrite(name_, ENAMETOOLONG));
      const SignalsBlocked blocked;
      // A new file is created as writing it directly would create it, under
      // the process's umask, and keeps that mode at the end. (Reading the
      // umask would mean changing it for a moment, for every thread.)
      fd_ = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                 existing ? 0600 : 0666);
      if (fd_ >= 0) {
        std::memcpy(Slot().path.data(), temp.c_str(), temp.size() + 1);
        Slot().exists = 1;
        struct stat created {};
        if (!existing && fstat(fd_, &created) == 0)
          mode_ = created.st_mode & 0777;
        // Readable by the owner only until it is complete (it is still
        // empty now).
        if (fchmod(fd_, 0600) != 0)
          Refuse(CannotWrite(name_, errno));
        return;
      }
      const int error = errno;
      if (error == EEXIST)
        continue;
      if (error == EACCES || error == EPERM || error == EROFS) {
        // The file itself may be writable; it is the folder that takes no
        // new file.
        Refuse("cannot write '" + name_ + "': the folder '" + folder +
               "' does not allow creating files in it (" + SystemError(error) + ")");
      }
      Refuse(CannotWrite(name_, error));
    }
    Refuse(CannotWrite(name_, EEXIST));
  }
  ~ReplacedFile() override {
    Abort();
    ReleaseSlot();
  }
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;

  void Write(std::string_view bytes) override { WriteAll(fd_, bytes, name_); }

  void Complete() override {
    if (fd_ < 0)
      return;
    mode_t mode = mode_;
    if (keep_owner_ && fchown(fd_, owner_, group_) != 0) {
      // Not allowed to give the file away: keep at least the group when it
      // is one of ours, and no set-user or set-group bit for the new owner.
      if (fchown(fd_, static_cast<uid_t>(-1), group_) != 0)
        mode &= ~static_cast<mode_t>(S_ISGID);
      mode &= ~static_cast<mode_t>(S_ISUID);
    }
    if (fchmod(fd_, mode) != 0)
      Fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 && errno != EINTR)
      Fail(errno);
  }

  void Commit() override {
    Complete();
    const SignalsBlocked blocked;
    if (!Slot().exists)
      return;
    if (rename(Slot().path.data(), path_.c_str()) != 0)
      Fail(errno);
    Slot().exists = 0;
  }

  bool Direct() const override { return false; }

  void Abort() noexcept override {
    if (fd_ >= 0)
      close(fd_);
    fd_ = -1;
    if (slot_ == kSlots)
      return;
    const SignalsBlocked blocked;
    if (Slot().exists)
      unlink(Slot().path.data());
    Slot().exists = 0;
  }

 private:
  TemporarySlot& Slot() { return g_slots[slot_]; }

  void TakeSlot() {
    const std::lock_guard lock(g_guard_mutex);
    for (std::size_t i = 0; i < kSlots; ++i) {
      if (!g_slot_taken[i]) {
        g_slot_taken[i] = true;
        slot_ = i;
        return;
      }
    }
    throw FileError(CannotWrite(name_, EMFILE));
  }
  void ReleaseSlot() noexcept {
    if (slot_ == kSlots)
      return;
    const std::lock_guard lock(g_guard_mutex);
    g_slot_taken[slot_] = false;
    slot_ = kSlots;
  }
  // Throws `message` from the constructor, which runs no destructor.
  [[noreturn]] void Refuse(const std::string& message) {
    Abort();
    ReleaseSlot();
    throw FileError(message);
  }
  [[noreturn]] void Fail(int error) {
    Abort();
    throw FileError(CannotWrite(name_, error));
  }

  // Declared first: the handler is in place before the temporary file
  // exists and stays until it is gone.
  TemporaryGuard guard_;
  std::string name_, path_;
  std::size_t slot_ = kSlots;  // g_slots' entry for the temporary file
  int fd_ = -1;
  mode_t mode_ = 0600;  // the mode at the end
  uid_t owner_ = 0;
  gid_t group_ = 0;
  bool keep_owner_ = false;
};

std::unique_ptr<OutputTarget> OpenDirect(const std::string& name) {
  const int fd = open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    throw FileError(CannotWrite(name, errno));
  return std::make_unique<DirectFile>(name, fd);
}

// Renaming over a file in a sticky folder (/tmp) takes owning the file or
// the folder; asked before anything is read, with that reason.
void RefuseStickyReplace(const std::string& name, const std::string& path,
                         const struct stat& file) {
  const std::string folder = FolderOf(path);
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !(st.st_mode & S_ISVTX))
    return;
  const uid_t me = geteuid();
  // The superuser may (strictly, whoever holds CAP_FOWNER).
  if (me == 0 || file.st_uid == me || st.st_uid == me)
    return;
  throw FileError("cannot write '" + name + "': the folder '" + folder +
                  "' is sticky, and only the owner of the file or of the folder may replace "
                  "it (" +
                  SystemError(EPERM) + ")");
}

}  // namespace

std::unique_ptr<OutputTarget> OpenOutputFile(const std::string& name,
                                             std::ostream& standard_output) {
  // One of the process's own descriptors is written in place, as "-" is;
  // standard output through the stream that "-" writes to.
  if (const std::optional<int> fd = OwnDescriptor(name)) {
    const int flags = fcntl(*fd, F_GETFL);
    if (flags < 0)
      throw FileError(CannotWrite(name, errno));
    if ((flags & O_ACCMODE) == O_RDONLY)
      throw FileError(CannotWrite(name, EBADF));
    if (*fd == STDOUT_FILENO)
      return OpenStandardOutput(standard_output);
    return std::make_unique<DescriptorOutput>(name, *fd);
  }
  // A name that reaches a pipe, a device or a socket is written as it is.
  struct stat reached {};
  if (stat(name.c_str(), &reached) == 0 && !S_ISREG(reached.st_mode) && !S_ISDIR(reached.st_mode))
    return OpenDirect(name);
  const std::string path = FollowLinks(name);
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT)
      throw FileError(CannotWrite(name, errno));
    return std::make_unique<ReplacedFile>(name, path, nullptr);
  }
  if (S_ISDIR(st.st_mode))
    throw FileError(CannotWrite(name, EISDIR));
  if (S_ISREG(st.st_mode)) {
    // Replacing a file takes the right to write it, as writing into it would.
    if (access(path.c_str(), W_OK) != 0)
      throw FileError(CannotWrite(name, errno));
    RefuseStickyReplace(name, path, st);
    return std::make_unique<ReplacedFile>(name, path, &st);
  }
  return OpenDirect(name);
}

std::optional<std::string> FileIdentity(const std::optional<std::string>& name,
                                        int standard_descriptor) {
  const auto key = [](const struct stat& st,
                      const std::string& leaf) -> std::optional<std::string> {
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + "/" + leaf;
  };
  struct stat st {};
  if (!name || *name == "-") {
    if (fstat(standard_descriptor, &st) != 0 || !S_ISREG(st.st_mode))
      return std::nullopt;
    return key(st, "");
  }
  std::optional<int> fd;
  try {
    fd = OwnDescriptor(*name);
  } catch (const FileError&) {
    return std::nullopt;
  }
  if (fd) {
    if (fstat(*fd, &st) != 0 || !S_ISREG(st.st_mode))
      return std::nullopt;
    return key(st, "");
  }
  if (stat(name->c_str(), &st) == 0)
    return S_ISREG(st.st_mode) ? key(st, "") : std::nullopt;
  if (errno != ENOENT)
    return std::nullopt;
  // A file to be created: its folder and its name there.
  std::string path;
  try {
    path = FollowLinks(*name);
  } catch (const FileError&) {
    return std::nullopt;
  }
  if (stat(FolderOf(path).c_str(), &st) != 0)
    return std::nullopt;
  return key(st, LeafOf(path));
}

void RemoveTemporaryFiles() noexcept {
  UnlinkTemporaries();
}

}  // namespace orvane::cli
