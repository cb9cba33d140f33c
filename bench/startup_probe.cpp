// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Start-up of X11 programs: the time from exec to the program's first
// top-level window being viewable, and the peak resident memory once it is
// shown.
//
//   startup_probe [--runs N] [--settle-ms MS] NAME=PROGRAM...
//
// The probe is an X client of its own on the display of $DISPLAY. It watches
// the root window for MapNotify, starts PROGRAM, and stops the clock at the
// map of a top-level window whose _NET_WM_PID is the program's process (with
// no window manager, a mapped child of the root is viewable at once). After
// MS milliseconds more (default 300: the first paint is done by then) it
// reads VmHWM, the peak resident set, from /proc/PID/status and ends the
// program. With the time it also takes the processor time that the program's
// threads had used when the window appeared (/proc/PID/task/*/schedstat),
// which other load on the machine disturbs much less than the time itself. Each program runs once
// unmeasured to warm the caches, then N times (default 20), interleaved with the others and in
// alternating order.
//
// Output, one line per program and figure:
//   NAME startup_ms MEDIAN MIN MAX
//   NAME cpu_ms MEDIAN MIN MAX
//   NAME vmhwm_kib MEDIAN MIN MAX
//   NAME own_rss_kib MEDIAN MIN MAX  (the resident KiB of files in the program's folder)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

struct Program {
  std::string name;
  std::string path;
  std::vector<double> startup_ms;
  std::vector<double> cpu_ms;
  std::vector<double> vmhwm_kib;
  std::vector<double> own_rss_kib;
};

double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// A window can go between its MapNotify and our look at it.
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

bool OwnedBy(Display* display, Window window, pid_t pid) {
  static const Atom net_wm_pid = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* value = nullptr;
  if (XGetWindowProperty(display, window, net_wm_pid, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &value) != Success) {
    return false;
  }
  const bool owned = value && format == 32 && count == 1 &&
                     static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid;
  if (value)
    XFree(value);
  return owned;
}

std::optional<double> VmHwmKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0)
      return std::strtod(line.c_str() + 6, nullptr);
  }
  return std::nullopt;
}

// The resident part of the program's own files once shown: the mappings of
// files in the program's folder (the program and any library beside it).
std::optional<double> OwnRssKib(pid_t pid, const std::string& program) {
  const std::string folder = program.substr(0, program.find_last_of('/') + 1);
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
  std::string line;
  bool own = false, any = false;
  double kib = 0;
  while (std::getline(smaps, line)) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
        line.find('-') < line.find(' ')) {
      const std::size_t path = line.find('/');
      own = path != std::string::npos && line.compare(path, folder.size(), folder) == 0;
    } else if (own && line.rfind("Rss:", 0) == 0) {
      kib += std::strtod(line.c_str() + 4, nullptr);
      any = true;
    }
  }
  if (!any)
    return std::nullopt;
  return kib;
}

// The processor time that all threads of the process have had so far, from
// the scheduler's own account (nanoseconds in /proc/PID/task/TID/schedstat).
std::optional<double> CpuMs(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (!dir)
    return std::nullopt;
  double ns = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.')
      continue;
    std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
    double on_cpu = 0;
    if (stat >> on_cpu)
      ns += on_cpu;
  }
  closedir(dir);
  return ns / 1e6;
}

void End(pid_t pid) {
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

// One measured start; false when the program failed to show a window.
bool RunOnce(Display* display, Program& program, int settle_ms, bool record) {
  const Window root = DefaultRootWindow(display);
  // Events of earlier runs are no part of this one.
  XSync(display, True);

  char* argv[] = {program.path.data(), nullptr};
  pid_t pid = 0;
  const double start = NowMs();
  if (posix_spawn(&pid, program.path.c_str(), nullptr, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "startup_probe: cannot start %s\n", program.path.c_str());
    return false;
  }
  std::optional<double> shown, cpu;
  while (!shown) {
    while (!shown && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify || event.xmap.event != root || event.xmap.override_redirect)
        continue;
      XWindowAttributes attributes;
      if (OwnedBy(display, event.xmap.window, pid) &&
          XGetWindowAttributes(display, event.xmap.window, &attributes) &&
          attributes.map_state == IsViewable) {
        shown = NowMs();
        cpu = CpuMs(pid);
      }
    }
    if (shown)
      break;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::fprintf(stderr, "startup_probe: %s ended before showing a window (status %d)\n",
                   program.path.c_str(), status);
      return false;
    }
    if (NowMs() - start > 30000) {
      std::fprintf(stderr, "startup_probe: %s showed no window in 30 s\n", program.path.c_str());
      End(pid);
      return false;
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, 5);
  }
  usleep(static_cast<useconds_t>(settle_ms) * 1000);
  const std::optional<double> hwm = VmHwmKib(pid);
  const std::optional<double> own = OwnRssKib(pid, program.path);
  End(pid);
  if (!hwm || !cpu || !own) {
    std::fprintf(stderr, "startup_probe: no VmHWM, schedstat or own mapping for %s\n",
                 program.path.c_str());
    return false;
  }
  if (record) {
    program.startup_ms.push_back(*shown - start);
    program.cpu_ms.push_back(*cpu);
    program.vmhwm_kib.push_back(*hwm);
    program.own_rss_kib.push_back(*own);
  }
  return true;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Report(const Program& p, const char* figure, const std::vector<double>& v) {
  std::printf("%s %s %.3f %.3f %.3f\n", p.name.c_str(), figure, Median(v),
              *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
}

int Usage() {
  std::fprintf(stderr, "usage: startup_probe [--runs N] [--settle-ms MS] NAME=PROGRAM...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 20;
  int settle_ms = 300;
  std::vector<Program> programs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--runs" || arg == "--settle-ms") && i + 1 < argc) {
      (arg == "--runs" ? runs : settle_ms) = std::atoi(argv[++i]);
    } else if (const auto eq = arg.find('='); eq != std::string::npos && eq > 0) {
      Program program;
      program.name = arg.substr(0, eq);
      program.path = arg.substr(eq + 1);
      programs.push_back(std::move(program));
    } else {
      return Usage();
    }
  }
  if (programs.empty() || runs < 1 || settle_ms < 0)
    return Usage();

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "startup_probe: cannot open the display \"%s\"\n", XDisplayName(nullptr));
    return 1;
  }
  XSetErrorHandler(IgnoreXError);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

  for (Program& p : programs) {
    if (!RunOnce(display, p, settle_ms, false))
      return 1;
  }
  for (int round = 0; round < runs; ++round) {
    for (std::size_t k = 0; k < programs.size(); ++k) {
      Program& p = programs[round % 2 ? programs.size() - 1 - k : k];
      if (!RunOnce(display, p, settle_ms, true))
        return 1;
    }
  }
  for (const Program& p : programs) {
    Report(p, "startup_ms", p.startup_ms);
    Report(p, "cpu_ms", p.cpu_ms);
    Report(p, "vmhwm_kib", p.vmhwm_kib);
    Report(p, "own_rss_kib", p.own_rss_kib);
  }
  XCloseDisplay(display);
  return 0;
}
