#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# Runs the built "orvane-calc batch" as a script would, through standard
# input and output and through files, and checks status, output and messages.
set -u
calc=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# expect STATUS WANT_OUT WANT_ERR -- ARGS... < input
expect() {
  local want_status=$1 want_out=$2 want_err=$3
  shift 4
  local status
  LC_ALL=C "$calc" batch "$@" >"$work/out" 2>"$work/err"
  status=$?
  if [[ $status != "$want_status" || $(cat "$work/out") != "$want_out" ||
        $(cat "$work/err") != "$want_err" ]]; then
    fail "orvane-calc batch $*"
    echo "  status $status (want $want_status)"
    echo "  stdout [$(cat "$work/out")] (want [$want_out])"
    echo "  stderr [$(cat "$work/err")] (want [$want_err])"
  fi
}

census=$'name,event,age\nAnn,06/06/1841,40\nBob,06/06/1841,x\n'
expect 1 $'name,event,age,answer,error\nAnn,06/06/1841,40,Abt 06 June 1801,\nBob,06/06/1841,x,,\'x\' is not a valid integer value.' \
  "orvane-calc: 1 of 2 rows failed" -- birth --column years=age <<<"$census"
expect 0 $'event;days;answer;error\r\n01/05/2000;10;CAL 26 DEC 1999;\r' "" \
  -- birth --gedcom < <(printf 'event;days\r\n01/05/2000;10\r\n')
expect 2 "event,answer,error" "orvane-calc: line 2: a quoted field has no closing quote" \
  -- birth < <(printf 'event\n"01/05/2000\n')

# Files: the output appears complete, or not at all.
printf '%s' "$census" >"$work/census.csv"
expect 1 "" "orvane-calc: 1 of 2 rows failed" -- birth --column years=age --input "$work/census.csv" \
  --output "$work/out.csv"
[[ $(cat "$work/out.csv") == *"Abt 06 June 1801"* ]] || fail "no complete output file"
printf 'event\n01/05/2000\n01/06/2000,1\n' >"$work/bad.csv"
expect 2 "" "orvane-calc: $work/bad.csv: line 3: the row has 2 fields, the header 1 field" \
  -- birth --input "$work/bad.csv" --output "$work/never.csv"
[[ -e $work/never.csv ]] && fail "output file left after an input error"
leftovers=$(find "$work" -name '*.tmp' | wc -l)
((leftovers == 0)) || fail "temporary files left: $leftovers"

# Many rows through a pipe: every row comes out, in order.
rows=300000
awk -v n=$rows 'BEGIN { print "event,days"; for (i = 0; i < n; i++) print "01/05/2000," i % 20 }' \
  >"$work/many.csv"
"$calc" batch birth <"$work/many.csv" >"$work/many.out" 2>"$work/err"
status=$?
((status == 0)) || fail "many rows: status $status: $(cat "$work/err")"
lines=$(wc -l <"$work/many.out")
((lines == rows + 1)) || fail "many rows: $lines lines out"
[[ $(sed -n '12p' "$work/many.out") == "01/05/2000,10,Abt 26 December 1999," ]] ||
  fail "many rows: line 12 is $(sed -n '12p' "$work/many.out")"

exit $((failures > 0))
