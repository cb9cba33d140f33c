#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# Runs the built "orvane-calc batch" on inputs that change under it while it
# waits on a named pipe as its output: truncated, renamed, replaced, grown.
# Each must end with status 2 and "the input changed while it was read", an
# --output file untouched. And a regular file on standard input, read where
# the shell left it, answers as --input does at any --jobs; and a batch
# that may not start threads answers as one thread does.
#
#   input_end_to_end.sh ORVANE_CALC [LIMITS]
#
# LIMITS "no" leaves out the runs under ulimit (a sanitized build, whose
# runtime needs more address space and threads than the limits leave).
set -u
calc=$1
limits=${2:-yes}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Enough rows that the batch is well inside them when the pipe is full.
{
  echo "birth,event"
  yes "01/05/1900,01/05/2000" | head -n 1000000
} >rows.csv

# change JOBS WHAT COMMAND: the batch reads in.csv into the pipe; once it
# blocks there, COMMAND changes the input; then the pipe is drained.
change() {
  local jobs=$1 what=$2 command=$3
  cp rows.csv in.csv
  rm -f out.fifo gone.csv
  mkfifo out.fifo
  LC_ALL=C "$calc" batch age --input in.csv --output out.fifo --jobs "$jobs" 2>err.txt &
  local pid=$!
  exec 3<out.fifo
  head -c 100000 <&3 >/dev/null  # the batch has begun to write
  eval "$command"
  cat <&3 >/dev/null
  exec 3<&-
  wait "$pid"
  local status=$?
  local expected="orvane-calc: in.csv: the input changed while it was read"
  [[ $status == 2 && $(cat err.txt) == "$expected" ]] ||
    fail "$what at --jobs $jobs: status $status, [$(cat err.txt)]"
}

for jobs in 1 4; do
  change "$jobs" "truncated" ': >in.csv'
  change "$jobs" "cut in half" 'truncate -s 10000000 in.csv'
  change "$jobs" "renamed" 'mv in.csv gone.csv'
  change "$jobs" "replaced" 'cp rows.csv new.csv && mv new.csv in.csv'
  change "$jobs" "grown" 'echo "01/05/1900,01/05/2000" >>in.csv'
done

# An --output file is left as it was: the batch is stopped once it has the
# input open, the input cut, and the batch let go on.
if [[ -d /proc/self/fd ]]; then
  {
    echo "birth,event"
    yes "01/05/1900,01/05/2000" | head -n 4000000
  } >in.csv
  echo "before" >out.csv
  LC_ALL=C "$calc" batch age --input in.csv --output out.csv --jobs 1 2>err.txt &
  pid=$!
  until ls -l "/proc/$pid/fd" 2>/dev/null | grep -q 'in\.csv' || ! kill -0 "$pid" 2>/dev/null; do
    :
  done
  kill -STOP "$pid" 2>/dev/null
  truncate -s 1000 in.csv
  kill -CONT "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  # A batch that was through before it stopped found the input as it was.
  if [[ $status != 0 ]]; then
    [[ $status == 2 && $(cat out.csv) == "before" ]] ||
      fail "--output from a cut input: status $status, [$(head -c 100 out.csv)]"
  fi
fi

# A regular file on standard input: as --input, at every --jobs, and from
# where the shell left it.
cp rows.csv in.csv
LC_ALL=C "$calc" batch age --input in.csv --jobs 1 >want.csv 2>/dev/null
for jobs in 1 3 8; do
  LC_ALL=C "$calc" batch age --jobs "$jobs" <in.csv >got.csv 2>err.txt
  cmp -s want.csv got.csv || fail "standard input at --jobs $jobs: [$(cat err.txt)]"
done
{
  echo "a comment line"
  cat in.csv
} >commented.csv
{
  read -r _
  LC_ALL=C "$calc" batch age --jobs 4 >got.csv 2>err.txt
} <commented.csv
cmp -s want.csv got.csv || fail "standard input after a line the shell read: [$(cat err.txt)]"

# A file of /proc (size 0, made as it is read) is read to its end as it
# comes, at any --jobs: the same names in the first column.
if [[ -r /proc/self/status ]]; then
  for jobs in 1 8; do
    # One field a row: the whole line, the first one the header.
    LC_ALL=C "$calc" batch birth --delimiter ';' --jobs "$jobs" --input /proc/self/status \
      --column "event=$(printf 'Name:\t%s' "$(basename "$calc" | cut -c1-15)")" \
      >"proc$jobs.txt" 2>err.txt
    status=$?
    [[ $status == 1 || $status == 0 ]] || fail "/proc file at --jobs $jobs: status $status, [$(cat err.txt)]"
  done
  [[ -s proc1.txt ]] && cmp -s <(cut -f1 proc1.txt) <(cut -f1 proc8.txt) ||
    fail "/proc file: --jobs 8 read other rows than --jobs 1"
fi

# Threads or memory for them that cannot be had: the batch gives the
# answers of one thread, with fewer threads or none but its own. (Not under
# a sanitized build: see LIMITS above.)
head -n 100001 rows.csv >few.csv
LC_ALL=C "$calc" batch age --jobs 1 --input few.csv >want.csv 2>/dev/null
if [[ $limits == yes ]]; then
  for limit in 40000 100000 200000; do
    (ulimit -v "$limit" && LC_ALL=C exec "$calc" batch age --jobs 15 --input few.csv) \
      >got.csv 2>err.txt
    cmp -s want.csv got.csv || fail "ulimit -v $limit: [$(cat err.txt)]"
  done
fi
# A limit of processes binds a user that is not root.
if [[ $limits == yes && $(id -u) == 0 ]] && command -v setpriv >/dev/null; then
  chmod 0755 "$work" && chmod 0644 few.csv
  for limit in 1 3; do
    setpriv --reuid=65534 --regid=65534 --clear-groups \
      bash -c 'ulimit -u "$1" && LC_ALL=C exec "$2" batch age --jobs 8 --input few.csv' _ \
      "$limit" "$calc" >got.csv 2>err.txt
    cmp -s want.csv got.csv || fail "ulimit -u $limit: [$(cat err.txt)]"
  done
fi

if ((failures > 0)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "all input cases passed"
