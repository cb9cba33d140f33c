#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# The real program's --help and --version: answered on standard output with
# exit status 0 where there is no display at all, and a write error on a
# full standard output gives status 2. An option that is neither the
# program's nor Qt's is refused with status 2 before any window opens.
set -u
orvane=$1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }

for args in "--version" "-v" "-platform xcb --version"; do
  out=$(nodisplay timeout 30 "$orvane" $args 2>&1)
  status=$?
  [[ $status == 0 && $out == "orvane (Orvane) 1.0b"$'\n'"Copyright (C) "*"License GPLv3+"* ]] ||
    fail "orvane $args: status $status, [$out]"
done
for args in "--help" "-h"; do
  out=$(nodisplay timeout 30 "$orvane" $args 2>&1)
  status=$?
  [[ $status == 0 && $out == "Usage: orvane [OPTION]... [FILE]..."$'\n'*"--version"* ]] ||
    fail "orvane $args: status $status, [$out]"
done
# Arguments, then the option named in the refusal.
while IFS='|' read -r args named; do
  out=$(nodisplay timeout 30 "$orvane" $args 2>&1)
  status=$?
  [[ $status == 2 && $out == "orvane: unrecognized option '$named'"$'\n'"Try 'orvane --help' for more information." ]] ||
    fail "orvane $args: status $status, [$out]"
done <<'CASES'
--bogus|--bogus
-bogus|-bogus
-x|-x
--bogus=1 --version|--bogus
-platform offscreen --frobnicate|--frobnicate
--style=fusion -geometry 10x10 --nonsense|--nonsense
CASES
# Qt's own options, with their values in either spelling, pass on to Qt.
for args in "-style fusion --version" "--style=fusion -reverse --version" "-session abc -v"; do
  out=$(nodisplay timeout 30 "$orvane" $args 2>&1)
  status=$?
  [[ $status == 0 && $out == "orvane (Orvane) 1.0b"$'\n'* ]] || fail "orvane $args: status $status, [$out]"
done
err=$(nodisplay timeout 30 "$orvane" --version 2>&1 >/dev/full)
status=$?
[[ $status == 2 && $err == "orvane: cannot write the standard output: No space left on device" ]] ||
  fail "orvane --version >/dev/full: status $status, [$err]"
exit $((failures > 0))
