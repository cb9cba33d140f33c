// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "gedcom/cores.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace orvane::gedcom {

unsigned UsableCores() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  // Fails where the kernel's CPU mask is larger than `set`; the machine's count below then serves.
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<unsigned>(CPU_COUNT(&set));
#endif
  // hardware_concurrency() may give 0 for an unknown count, which becomes 1 here.
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace orvane::gedcom
