// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The machine's own scaling: one kernel of fixed work, timed from a start
// moment shared by every copy run at the same time, so that the copies
// overlap for the whole of their measured work and none is measured while
// the others are still setting up. bench/machine_scaling.sh runs one copy
// alone and one copy on each core at once, and compares.
//
//   machine_scaling KERNEL START_NS
//
// KERNEL is one of:
//   chain    one dependent chain of shifts and exclusive ors: a few
//            instructions a cycle at most, no memory traffic;
//   wide     eight independent chains of the same: as many instructions a
//            cycle as the core can issue (the batch's kind of work, close to
//            four a cycle), no memory traffic;
//   l2       reads of a 256 KiB buffer, over and over (it stays in the
//            core's own second-level cache);
//   memory   reads of a 64 MiB buffer, over and over (every copy's buffer
//            together is many times the shared last-level cache);
//   copy     pread of a 64 MiB file in 128 KiB blocks into one buffer, over
//            and over: the kernel's copy from the page cache, as the batch
//            reads its input (FILE is the third argument).
// START_NS is a CLOCK_REALTIME moment in nanoseconds; the kernel's buffers
// are made and touched first, then the program waits for that moment.
//
// Prints "WALL_NS CPU_NS CHECK": the time of the work from its beginning, the processor time of
// that work, and a value of the work so that it cannot be left out.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::int64_t Nanoseconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::uint64_t Chain(std::uint64_t rounds) {
  std::uint64_t x = 88172645463325252ull;
  std::uint64_t sum = 0;
  for (std::uint64_t i = 0; i < rounds; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    sum += x;
  }
  return sum;
}

std::uint64_t Wide(std::uint64_t rounds) {
  std::uint64_t x[8];
  for (int k = 0; k < 8; ++k) {
    x[k] = 88172645463325252ull + static_cast<std::uint64_t>(k) * 0x9e3779b97f4a7c15ull;
  }
  for (std::uint64_t i = 0; i < rounds; ++i) {
    for (int k = 0; k < 8; ++k) {
      x[k] ^= x[k] << 13;
      x[k] ^= x[k] >> 7;
      x[k] ^= x[k] << 17;
    }
  }
  std::uint64_t sum = 0;
  for (int k = 0; k < 8; ++k) {
    sum += x[k];
  }
  return sum;
}

std::uint64_t Stream(std::vector<std::uint64_t>& buffer, std::uint64_t passes) {
  std::uint64_t sum = 0;
  const std::size_t n = buffer.size();
  for (std::uint64_t p = 0; p < passes; ++p) {
    std::uint64_t a = 0, b = 0, c = 0, d = 0;
    for (std::size_t i = 0; i + 4 <= n; i += 4) {
      a += buffer[i];
      b ^= buffer[i + 1];
      c += buffer[i + 2];
      d ^= buffer[i + 3];
    }
    sum += a + b + c + d;
    buffer[p % n] = sum;  // a pass depends on the one before it
  }
  return sum;
}

void WaitFor(std::int64_t start) {
  while (true) {
    const std::int64_t left = start - Nanoseconds(CLOCK_REALTIME);
    if (left <= 0) {
      return;
    }
    const timespec nap{static_cast<time_t>(left / 1000000000),
                       static_cast<long>(left % 1000000000)};
    nanosleep(&nap, nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: machine_scaling chain|wide|l2|memory|copy START_NS [FILE]\n");
    return 2;
  }
  const char* kernel = argv[1];
  const std::int64_t start = std::strtoll(argv[2], nullptr, 10);
  // Each kernel's work takes about half a second on one quiet core here.
  std::vector<std::uint64_t> buffer;
  std::uint64_t passes = 0;
  if (std::strcmp(kernel, "l2") == 0) {
    buffer.assign(256 * 1024 / 8, 1);
    passes = 64 * 1024;
  } else if (std::strcmp(kernel, "memory") == 0) {
    buffer.assign(64 * 1024 * 1024 / 8, 1);
    passes = 160;
  } else if (std::strcmp(kernel, "copy") == 0) {
    buffer.assign(128 * 1024 / 8, 1);
    passes = 40;
  } else if (std::strcmp(kernel, "chain") != 0 && std::strcmp(kernel, "wide") != 0) {
    std::fprintf(stderr, "machine_scaling: no kernel %s\n", kernel);
    return 2;
  }
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    buffer[i] = i * 2654435761u;
  }
  int file = -1;
  if (std::strcmp(kernel, "copy") == 0) {
    if (argc < 4 || (file = open(argv[3], O_RDONLY)) < 0) {
      std::fprintf(stderr, "machine_scaling: copy needs a readable file\n");
      return 2;
    }
  }

  WaitFor(start);
  const std::int64_t begun = Nanoseconds(CLOCK_REALTIME);
  if (begun - start > 20000000) {
    std::fprintf(stderr, "machine_scaling: began %lld ms after the start moment\n",
                 static_cast<long long>((begun - start) / 1000000));
  }
  const std::int64_t cpu = Nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
  std::uint64_t check = 0;
  if (std::strcmp(kernel, "chain") == 0) {
    check = Chain(250000000);
  } else if (std::strcmp(kernel, "wide") == 0) {
    check = Wide(120000000);
  } else if (file >= 0) {
    char* into = reinterpret_cast<char*>(buffer.data());
    const std::size_t block = buffer.size() * 8;
    for (std::uint64_t p = 0; p < passes; ++p) {
      for (off_t at = 0;; at += static_cast<off_t>(block)) {
        const ssize_t got = pread(file, into, block, at);
        if (got <= 0) {
          break;
        }
        check += static_cast<unsigned char>(into[got - 1]);
      }
    }
  } else {
    check = Stream(buffer, passes);
  }
  const std::int64_t end = Nanoseconds(CLOCK_REALTIME);
  const std::int64_t used = Nanoseconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
  std::printf("%lld %lld %llu\n", static_cast<long long>(end - begun), static_cast<long long>(used),
              static_cast<unsigned long long>(check & 0xff));
  return 0;
}
