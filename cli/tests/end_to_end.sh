#!/usr/bin/env bash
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
check 0 "Orvane 1.0b" "" -- --version
out=$("$calc" bogus 2>&1 >/dev/null); status=$?
if [[ $status != 2 || $out != *"Usage: orvane-calc"* ]]; then
  echo "FAIL: wrong usage gave status $status"; failures=$((failures + 1))
fi
rm -f /tmp/orvane-e2e-err.$$
exit $((failures > 0))
