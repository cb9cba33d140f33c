#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# Runs the built orvane-calc as a script would and checks exit status,
# standard output and standard error to the character.
set -u
calc=$1
failures=0

check() {  # expected-status expected-stdout expected-stderr -- args...
  local want_status=$1 want_out=$2 want_err=$3
  shift 4
  local out err status
  out=$(LC_ALL=C "$calc" "$@" 2>/tmp/orvane-e2e-err.$$)
  status=$?
  err=$(cat /tmp/orvane-e2e-err.$$)
  if [[ $status != "$want_status" || $out != "$want_out" || $err != "$want_err" ]]; then
    echo "FAIL: orvane-calc $*"
    echo "  status $status (want $want_status)"
    echo "  stdout [$out] (want [$want_out])"
    echo "  stderr [$err] (want [$want_err])"
    failures=$((failures + 1))
  fi
}

check 0 "Years 40 Months 0 Days 0" "" -- age --birth 03/15/1950 --event 03/15/1990
check 0 "Abt 26 December 1999" "" -- birth --event 01/05/2000 --days 10
check 0 "Abt 01 March 2000" "" -- event --birth 02/29/2000
check 1 "" "'  /  /    ' is not a valid date." -- age
check 1 "" "Invalid argument to date encode." -- event --birth 12/31/9999 --days 1
check 1 "" "Birth On Or Before Event." -- age --gedcom --birth 01/02/1999 --event 01/01/1999
# The GNU conventions.
check 0 "Years 40 Months 0 Days 0" "" -- --bi=03/15/1950 --ev 03/15/1990 age
check 2 "" "orvane-calc: unrecognized option '--bogus'
Try 'orvane-calc --help' for more information." -- age --bogus
check 2 "" "orvane-calc: unexpected argument '--birth=1'
Try 'orvane-calc --help' for more information." -- age -- --birth=1
version=$("$calc" --version)
[[ $version == "orvane-calc (Orvane) 1.0b"$'\n'"Copyright (C) "*"License GPLv3+"* ]] ||
  { echo "FAIL: --version says [$version]"; failures=$((failures + 1)); }

# Standard output that cannot be written: a full device, a closed descriptor.
for args in "--help" "--version" "age --birth 03/15/1950 --event 03/15/1990" "batch --help"; do
  for redirect in full closed; do
    if [[ $redirect == full ]]; then
      err=$("$calc" $args 2>&1 >/dev/full)
    else
      err=$("$calc" $args 2>&1 >&-)
    fi
    status=$?
    case $redirect in
      full) want="orvane-calc: cannot write the standard output: No space left on device" ;;
      closed) want="orvane-calc: cannot write the standard output: Bad file descriptor" ;;
    esac
    if [[ $status != 2 || $err != "$want" ]]; then
      echo "FAIL: orvane-calc $args, standard output $redirect: status $status, [$err]"
      failures=$((failures + 1))
    fi
  done
done
rm -f /tmp/orvane-e2e-err.$$
exit $((failures > 0))
