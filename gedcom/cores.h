// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// How many processors this process may run on: those the machine has, less
// those it is kept off (taskset, a container's CPU set). The tree's reading
// and reckoning, and the batch by default, start no more threads than that,
// so that on one core they take no time switching between threads.
#pragma once

namespace orvane::gedcom {

// At least 1.
unsigned UsableCores();

}  // namespace orvane::gedcom
