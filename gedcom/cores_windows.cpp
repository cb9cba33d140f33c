// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "gedcom/cores.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <thread>

namespace orvane::gedcom {

// Counts the set bits of the process's affinity mask, one per processor; if the call fails or the
// mask is zero, it takes hardware_concurrency, which may be 0, hence the floor of 1.
unsigned UsableCores() {
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace orvane::gedcom
