// OutputTarget's file side on POSIX systems: lstat/readlink to follow
// symbolic links, a temporary file made with O_EXCL beside the target,
// fchown/fchmod to keep the replaced file's owner and mode, rename(2) to
// put it in place, and signal handlers that remove it when the process is
// interrupted.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <random>

#include "cli/errors.h"
#include "cli/output_file.h"

namespace orvane::cli {
namespace {

// ---- Removing the temporary file when a signal ends the process.

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

// The one temporary file that exists at a time, for the handler: a path
// built beforehand, since the handler may only call async-signal-safe
// functions.
std::array<char, PATH_MAX + 1> g_temp_path{};
volatile std::sig_atomic_t g_temp_exists = 0;

extern "C" void RemoveTemporaryAndEnd(int signal_number) {
  if (g_temp_exists)
    unlink(g_temp_path.data());
  // SA_RESETHAND has put the default action back: raised again, the signal
  // ends the process once this handler returns, with the usual status.
  raise(signal_number);
}

// Blocks the three signals for its lifetime, so that the temporary file and
// the handler's knowledge of it change together.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : kSignals)
      sigaddset(&set, s);
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsBlocked() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t old_;
};

// Installs the handler for the time a temporary file exists, and puts the
// earlier actions back afterwards. A signal that was ignored (nohup) stays
// ignored.
class TemporaryGuard {
 public:
  TemporaryGuard() {
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int s : kSignals)
      sigaddset(&action.sa_mask, s);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
      sigaction(kSignals[i], nullptr, &old_[i]);
      if (old_[i].sa_handler != SIG_IGN)
        sigaction(kSignals[i], &action, nullptr);
    }
  }
  ~TemporaryGuard() {
    for (std::size_t i = 0; i < kSignals.size(); ++i)
      sigaction(kSignals[i], &old_[i], nullptr);
  }
  TemporaryGuard(const TemporaryGuard&) = delete;
  TemporaryGuard& operator=(const TemporaryGuard&) = delete;

 private:
  std::array<struct sigaction, kSignals.size()> old_{};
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
    std::array<char, PATH_MAX + 1> target{};
    const ssize_t size = readlink(path.c_str(), target.data(), PATH_MAX);
    if (size < 0)
      throw FileError(CannotWrite(name, errno));
    const std::string to(target.data(), static_cast<std::size_t>(size));
    path = (to.starts_with('/') || path.find('/') == std::string::npos) ? to
                                                                        : FolderOf(path) + "/" + to;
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
  void Commit() override {
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 && errno != EINTR)
      throw FileError(CannotWrite(name_, errno));
  }
  void Abort() noexcept override {
    if (fd_ >= 0)
      close(fd_);
    fd_ = -1;
  }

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
        throw FileError(CannotWrite(name_, ENAMETOOLONG));
      const SignalsBlocked blocked;
      // A new file is created as writing it directly would create it, under
      // the process's umask, and keeps that mode at the end. (Reading the
      // umask would mean changing it for a moment, for every thread.)
      fd_ = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                 existing ? 0600 : 0666);
      if (fd_ >= 0) {
        std::memcpy(g_temp_path.data(), temp.c_str(), temp.size() + 1);
        g_temp_exists = 1;
        struct stat created {};
        if (!existing && fstat(fd_, &created) == 0)
          mode_ = created.st_mode & 0777;
        // Readable by the owner only until it is complete (it is still
        // empty now).
        if (fchmod(fd_, 0600) != 0)
          Fail(errno);
        return;
      }
      const int error = errno;
      if (error == EEXIST)
        continue;
      if (error == EACCES || error == EPERM || error == EROFS) {
        // The file itself may be writable; it is the folder that takes no
        // new file.
        throw FileError("cannot write '" + name_ + "': the folder '" + folder +
                        "' does not allow creating files in it (" + SystemError(error) + ")");
      }
      throw FileError(CannotWrite(name_, error));
    }
    throw FileError(CannotWrite(name_, EEXIST));
  }
  ~ReplacedFile() override { Abort(); }
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;

  void Write(std::string_view bytes) override { WriteAll(fd_, bytes, name_); }

  void Commit() override {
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
    const SignalsBlocked blocked;
    if (rename(g_temp_path.data(), path_.c_str()) != 0)
      Fail(errno);
    g_temp_exists = 0;
  }

  void Abort() noexcept override {
    if (fd_ >= 0)
      close(fd_);
    fd_ = -1;
    const SignalsBlocked blocked;
    if (g_temp_exists)
      unlink(g_temp_path.data());
    g_temp_exists = 0;
  }

 private:
  [[noreturn]] void Fail(int error) {
    Abort();
    throw FileError(CannotWrite(name_, error));
  }

  // Declared first: the handler is in place before the temporary file
  // exists and stays until it is gone.
  TemporaryGuard guard_;
  std::string name_, path_;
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

}  // namespace

std::unique_ptr<OutputTarget> OpenOutputFile(const std::string& name) {
  // A name that reaches a pipe, a device or a socket is written as it is.
  // Asked first, of the name as the system follows it: links of the process
  // itself, such as /dev/stdout, point at no path ("pipe:[1234]").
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
    return std::make_unique<ReplacedFile>(name, path, &st);
  }
  return OpenDirect(name);
}

}  // namespace orvane::cli
