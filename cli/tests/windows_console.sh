#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# Runs the Windows orvane-calc (under Wine) on a console, a terminal that
# Wine's console shows, and checks that text beyond ASCII comes out as typed:
# the console's code page is UTF-8 while the program runs, and no character
# reaches it split across two writes.
#   windows_console.sh CALC
set -u
calc=$1
failures=0

# on_console WANT ARGS...: what the terminal shows, without its control
# sequences and carriage returns, is WANT.
on_console() {
  local want=$1
  shift
  local command shown
  command=$(printf '%q ' "$calc" "$@")
  shown=$(LC_ALL=C.UTF-8 script -qec "$command" /dev/null </dev/null |
          sed -e 's/\x1b\[[0-9;?]*[a-zA-Z]//g' -e 's/\r//g')
  if [[ $shown != "$want" ]]; then
    echo "FAIL: orvane-calc $* on a console shows [$shown] (want [$want])"
    failures=$((failures + 1))
  fi
}

on_console "'é/ü/1990' is not a valid date." age --event "é/ü/1990"
on_console "'12/0½/1990' is not a valid date." event --birth "12/0½/1990"
on_console "Abt 26 December 1999" birth --event 01/05/2000 --days 10
exit $((failures > 0))
