#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# Runs the built orvane-calc short of memory (ulimit -v) and of threads (a
# process limit of 1 for an unprivileged user): each run either gives the
# very output of an unlimited run, or ends with status 2 and the words
# "orvane-calc: out of memory" or "orvane-calc: cannot start a thread",
# with the earlier output file untouched and no temporary file left; never
# an abort.
set -u
calc=$1
work=$(mktemp -d)
# Readable and writable by the unprivileged user of the thread cases.
chmod 0777 "$work"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
ulimit -c 0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A record of 15 MB for the batch; a tree of 100,000 people for gedcom.
{
  echo "event,days,note"
  echo "01/05/2000,10,"
  printf '01/05/2000,10,"%*s"\n' 15000000 ""
} >long.csv
awk 'BEGIN { print "0 HEAD"; print "1 CHAR UTF-8"
  for (i = 1; i <= 100000; i++) {
    print "0 @I" i "@ INDI"; print "1 NAME Person" i " /Name/"
    print "1 BIRT"; print "2 DATE 3 MAR 1820"; print "1 BURI"; print "2 DATE 1905"; print "2 AGE 85y"
  }
  print "0 TRLR" }' >tree.ged
awk 'BEGIN { print "event,days"; for (i = 0; i < 200000; i++) print "01/05/2000," i % 90 }' >rows.csv

forms=(
  "batch birth --jobs 1 long.csv"
  "batch birth --jobs 4 rows.csv"
  "gedcom tree.ged"
)
for i in "${!forms[@]}"; do
  # shellcheck disable=SC2086  # the arguments are words without blanks
  "$calc" ${forms[$i]} --output "want$i.out" 2>/dev/null
done

# check LABEL FORM_INDEX COMMAND...: runs COMMAND (orvane-calc and the form's
# arguments, --output out.txt) onto a file that holds "earlier".
check() {
  local label=$1 form=$2
  shift 2
  echo earlier >out.txt
  chmod 0666 out.txt
  "$@" --output out.txt 2>err.txt
  status=$?
  last=$(tail -n 1 err.txt)
  if ((status == 0)); then
    cmp -s out.txt "want$form.out" || fail "$label: status 0 with another output"
  elif ((status == 2)) && [[ $last == "orvane-calc: out of memory" || $last == "orvane-calc: cannot start a thread" ]]; then
    [[ $(cat out.txt) == earlier ]] || fail "$label: the earlier file changed"
  else
    fail "$label: status $status, [$last]"
  fi
  [[ -z $(find . -name '.orvane-*') ]] || fail "$label: a temporary file was left"
}

# The least memory in which the program starts at all, in MiB.
base=0
for mib in $(seq 1 256); do
  if (ulimit -v $((mib * 1024)) && "$calc" --version >/dev/null 2>&1); then
    base=$mib
    break
  fi
done
((base > 0)) || fail "orvane-calc does not start in 256 MiB"

for extra in 2 8 32 128; do
  for i in 0 2; do
    # shellcheck disable=SC2086
    check "${forms[$i]} in $((base + extra)) MiB" "$i" \
      bash -c 'ulimit -v $1 && shift && exec "$@"' limit $(((base + extra) * 1024)) "$calc" ${forms[$i]}
  done
done
# A little over what the program takes to start holds neither the long
# record nor the tree: that must be said, not aborted.
for i in 0 2; do
  # shellcheck disable=SC2086
  (ulimit -v $(((base + 2) * 1024)) && exec "$calc" ${forms[$i]} --output short.txt) 2>err.txt
  status=$?
  [[ $status == 2 && $(tail -n 1 err.txt) == "orvane-calc: out of memory" ]] ||
    fail "${forms[$i]} in $((base + 2)) MiB: status $status, [$(tail -n 1 err.txt)]"
done

# One process for the user, the program itself: no thread can be had.
if ((EUID == 0)) && command -v setpriv >/dev/null && command -v prlimit >/dev/null; then
  for i in 1 2; do
    # shellcheck disable=SC2086
    check "${forms[$i]} with no thread to spare" "$i" \
      timeout 120 setpriv --reuid=nobody --regid=nogroup --clear-groups prlimit --nproc=1 \
      "$calc" ${forms[$i]}
  done
else
  echo "skipped: the thread cases need root, setpriv and prlimit"
fi

exit $((failures > 0))
