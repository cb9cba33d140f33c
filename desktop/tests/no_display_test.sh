#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# The real program where there is no display to show it on: no DISPLAY at
# all, or one that refuses the connection. Each must end with exit status 1
# and a clear message on standard error, and never with a signal or a core.
set -u
orvane=$(realpath "$1")
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
ulimit -c unlimited 2>/dev/null  # a crash would leave its core here

# run NAME NAMED ENV-ASSIGNMENTS...: standard error must say that the program
# cannot start and name NAMED, the display it could not open.
run() {
  local name=$1 named=$2
  shift 2
  local status
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" timeout 30 "$orvane" \
    >"$work/out" 2>"$work/err" </dev/null
  status=$?
  if [[ $status != 1 ]]; then
    echo "FAIL: $name: exit status $status (want 1)"
    failures=$((failures + 1))
  fi
  if ! grep -q '^orvane: cannot start: ' "$work/err" || ! grep -qF -- "$named" "$work/err"; then
    echo "FAIL: $name: standard error does not tell that orvane cannot start on \"$named\":"
    sed 's/^/  | /' "$work/err"
    failures=$((failures + 1))
  fi
  if [[ -s $work/out ]]; then
    echo "FAIL: $name: wrote to standard output"
    failures=$((failures + 1))
  fi
  if compgen -G "$work/core*" >/dev/null; then
    echo "FAIL: $name: left a core dump"
    rm -f "$work"/core*
    failures=$((failures + 1))
  fi
}

run "no DISPLAY" "no display" LC_ALL=C
run "no DISPLAY, xcb chosen" "no display" LC_ALL=C QT_QPA_PLATFORM=xcb
run "display that does not exist" ":987" LC_ALL=C DISPLAY=:987
run "display that does not exist, xcb chosen" ":987" LC_ALL=C DISPLAY=:987 QT_QPA_PLATFORM=xcb
run "display of a host that refuses" "127.0.0.1:987" LC_ALL=C DISPLAY=127.0.0.1:987
run "Wayland display that does not exist" "display" LC_ALL=C WAYLAND_DISPLAY=wayland-987 \
  XDG_RUNTIME_DIR="$work"

if ((failures == 0)); then
  echo "no display: passed"
  exit 0
fi
exit 1
