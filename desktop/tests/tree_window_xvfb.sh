#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# The real program opened on family trees under Xvfb, `orvane TREE.ged`, its
# "Report" table read through the accessibility interface (AT-SPI) and set
# against `orvane-calc gedcom` for the same tree: every row, cell for cell,
# in the report's order. A file that is no tree gives the error box.
# A transcription (.csv) among the files gets its batch window, whose
# "Result" table is read against `orvane-calc batch`, the failures first.
# tree_window_xvfb.sh ORVANE ORVANE_CALC TREE...
set -u
orvane=$1
calc=$2
shift 2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
python=/usr/bin/python3
for tool in Xvfb dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
bus=/usr/libexec/at-spi-bus-launcher
[[ -x $bus ]] || { echo "SKIP: at-spi2-core is not installed"; exit 77; }
"$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }

work=$(mktemp -d)
trap 'kill ${xvfb:-} 2>/dev/null; rm -rf "$work"' EXIT
chmod 700 "$work"

# The command line's report of each tree; a file it refuses leaves an empty
# report, and the window must refuse it too.
printf 'Dear Aunt Mary,\n' >"$work/letter.ged"
trees=()
for tree in "$@" "$work/letter.ged"; do
  expected=$work/$(basename "$tree").csv
  if [[ $tree == *.csv ]]; then
    # A transcription: its batch, whose failed rows are its content.
    "$calc" batch --input "$tree" --output "$expected" 2>/dev/null
    (($? <= 1)) || : >"$expected"
  else
    "$calc" gedcom --input "$tree" --output "$expected" 2>/dev/null || : >"$expected"
  fi
  trees+=("$tree" "$expected")
done

# One display and one accessibility bus for every tree, each tree in a
# program of its own.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
env QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LC_ALL=C XDG_RUNTIME_DIR="$work" \
    XDG_CONFIG_HOME="$work" DISPLAY=":$(cat "$work/display")" dbus-run-session -- bash -c '
  bus=$1 orvane=$2 python=$3 here=$4 work=$5
  shift 5
  "$bus" --launch-immediately >/dev/null 2>&1 &
  bus_pid=$!
  status=0
  while (($# >= 2)); do
    tree=$1 expected=$2
    shift 2
    "$orvane" "$tree" >"$work/orvane.log" 2>&1 &
    app=$!
    if ! timeout 120 "$python" "$here/tree_window_check.py" "$tree" "$expected"; then
      grep -v -e "fd limit" -e XDG_RUNTIME "$work/orvane.log" | tail -20
      status=1
    fi
    kill $app 2>/dev/null
    wait $app 2>/dev/null
  done
  kill $bus_pid 2>/dev/null
  exit $status' _ "$bus" "$orvane" "$python" "$here" "$work" "${trees[@]}" 2>"$work/session.log"
status=$?
((status == 0)) || grep -v -e "fd limit" -e XDG_RUNTIME "$work/session.log" | tail -20
exit $status
