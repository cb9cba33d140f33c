#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# The machine's own scaling, the floor beside which the batch's all-core
# figures are read: one copy of a kernel of fixed work alone, against one
# copy on each core at once (taskset, one core each), all starting at the
# same moment (bench/machine_scaling.cpp). A kernel whose copies each take
# about as long together as alone scales with the cores; one whose copies
# slow down shows what the machine shares between its cores:
#   - chain and wide (no memory traffic): if these slow down, the cores
#     themselves are shared (the host's hyperthreads under a virtual machine)
#     or their clock drops with the load, and no program scales past it;
#   - l2 (each core's own cache), memory (the shared cache and memory) and
#     copy (the kernel's copy out of the page cache, as the batch reads).
# Each figure is the median of ROUNDS rounds, alone and together taking
# turns; a round's "together" figure is the median copy's time. Beside the
# time, the processor time of the work: on a machine that other programs
# use too, a copy also waits for a core, and the processor time shows what
# the work itself cost.
#
#   bench/machine_scaling.sh MACHINE_SCALING
#
# MACHINE_SCALING is the built bench/machine_scaling.cpp. Environment:
# ROUNDS (default 5), KERNELS (default: chain wide l2 memory copy).
#
# Lines starting with "|" are rows of the table (Figure | Value | Floor |
# Ratio | Goal); the others describe the run.
set -euo pipefail
probe=${1:?usage: bench/machine_scaling.sh MACHINE_SCALING}
rounds=${ROUNDS:-5}
kernels=${KERNELS:-chain wide l2 memory copy}
cores=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c $((64 * 1024 * 1024)) /dev/zero >"$work/file"
cat "$work/file" >/dev/null

# run KERNEL COPIES: each copy's "wall cpu" line, started together 0.3 s on
# (time enough for every copy to make its buffers).
run() {
  local start=$(($(date +%s%N) + 300000000)) i
  for ((i = 0; i < $2; i++)); do
    taskset -c "$i" "$probe" "$1" "$start" "$work/file" &
  done >"$work/out"
  wait
  cat "$work/out"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "machine_scaling: one copy alone against $cores at once, median of $rounds rounds; load $(cut -d' ' -f1-3 /proc/loadavg)"
for kernel in $kernels; do
  for f in alone alone_cpu together together_cpu; do : >"$work/$f"; done
  for ((round = 0; round < rounds; round++)); do
    run "$kernel" 1 >"$work/round"
    awk '{ print $1 }' "$work/round" >>"$work/alone"
    awk '{ print $2 }' "$work/round" >>"$work/alone_cpu"
    run "$kernel" "$cores" >"$work/round"
    awk '{ print $1 }' "$work/round" | median >>"$work/together"
    awk '{ print $2 }' "$work/round" | median >>"$work/together_cpu"
  done
  alone=$(median <"$work/alone")
  alone_cpu=$(median <"$work/alone_cpu")
  together=$(median <"$work/together")
  cpu=$(median <"$work/together_cpu")
  scaled=$(awk -v a="$alone" -v t="$together" -v c="$cores" 'BEGIN { printf "%.1f", c * a / t }')
  echo "| The machine's own scaling: $kernel, $cores copies at once (one a core) against one alone" \
    "| $(awk -v t="$together" -v u="$cpu" 'BEGIN { printf "%.3f s (processor %.3f s)", t / 1e9, u / 1e9 }')" \
    "| $(awk -v a="$alone" -v u="$alone_cpu" 'BEGIN { printf "%.3f s (processor %.3f s), one copy alone", a / 1e9, u / 1e9 }')" \
    "| $(awk -v a="$alone" -v t="$together" -v u="$alone_cpu" -v v="$cpu" 'BEGIN { printf "%.2f × the time, %.2f × the processor time", t / a, v / u }'); $scaled × one core" \
    "| (the machine's own: reported) |"
done
