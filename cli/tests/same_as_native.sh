#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# Runs a cross-built orvane-calc (the Windows one under Wine) and the native
# one on the same cases and checks that they agree to the character: standard
# output, standard error and exit status. In several locales, also checks
# that the locale's order and separator of dates are the ones in force.
#
#   same_as_native.sh NATIVE_CALC CROSS_CALC LOCALE_DIR
#
# LOCALE_DIR holds the C library locales the native program reads (made
# there with localedef when missing); the cross program's system takes its
# locale from the same LANG and LC_ALL.
set -u
native=$(realpath "$1") cross=$(realpath "$2") locales=$(realpath -m "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

mkdir -p "$locales"
for name in de_DE en_GB sv_SE; do
  [[ -d $locales/$name.UTF-8 ]] || localedef -i "$name" -f UTF-8 "$locales/$name.UTF-8" &
done
wait
for name in de_DE en_GB sv_SE; do
  [[ -d $locales/$name.UTF-8 ]] || {
    echo "FAIL: localedef made no $name.UTF-8 (the locales package has the sources)"
    exit 1
  }
done
export LOCPATH=$locales

# run PROGRAM NAME LOCALE INPUT ARGS...: one program's answer, kept in
# $work/NAME.*; INPUT is a file for standard input, "" for none.
run() {
  local program=$1 name=$2 locale=$3 input=${4:-/dev/null}
  shift 4
  (cd "$work/files" && LANG=$locale LC_ALL=$locale "$program" "$@" <"$input" \
     >"$work/$name.out" 2>"$work/$name.err")
  echo $? >"$work/$name.status"
}

# same LOCALE INPUT ARGS...: both programs give the same bytes and status.
same() {
  local locale=$1 input=$2
  shift 2
  run "$native" native "$locale" "$input" "$@"
  run "$cross" cross "$locale" "$input" "$@"
  local part
  for part in out err status; do
    if ! cmp -s "$work/native.$part" "$work/cross.$part"; then
      echo "FAIL ($locale): orvane-calc $*: the $part differs"
      diff <(od -c "$work/native.$part") <(od -c "$work/cross.$part") | head -20
      failures=$((failures + 1))
      return 1
    fi
  done
  return 0
}

# same_file LOCALE FILE ARGS...: both programs give the same bytes, status
# and FILE, which the arguments name as an output.
same_file() {
  local locale=$1 file=$2
  shift 2
  local side program
  for side in native cross; do
    program=$native
    [[ $side == cross ]] && program=$cross
    rm -f "$work/files/$file"
    run "$program" "$side" "$locale" "" "$@"
    mv "$work/files/$file" "$work/$side.file" 2>/dev/null || echo "(no file)" >"$work/$side.file"
  done
  local part
  for part in out err status file; do
    if ! cmp -s "$work/native.$part" "$work/cross.$part"; then
      echo "FAIL ($locale): orvane-calc $*: the $part differs"
      failures=$((failures + 1))
      return 1
    fi
  done
}

# answer LOCALE WANT_OUT ARGS...: both agree, and the answer is WANT_OUT.
answer() {
  local locale=$1 want=$2
  shift 2
  same "$locale" "" "$@" || return
  if [[ $(cat "$work/cross.out") != "$want" ]]; then
    echo "FAIL ($locale): orvane-calc $*: answer [$(cat "$work/cross.out")] (want [$want])"
    failures=$((failures + 1))
  fi
}

mkdir -p "$work/files"
C=C.UTF-8

# The single form: answers, the messages of each error, usage.
same $C "" age --birth 03/15/1950 --event 03/15/1990
same $C "" age --birth 01/02/1999 --event 01/01/1999
same $C "" birth --event 01/05/2000 --days 10
same $C "" birth --event 03/31/2000 --months 1
same $C "" birth --event 06/01/0500 --years 999
same $C "" birth --event 01/05/2000 --days "1 2"
same $C "" event --birth 02/29/2000
same $C "" event --birth 12/31/9999 --days 1
same $C "" event --birth 03/10/1950 --years " 40" --days ""
same $C "" event --birth "03/10" --years 1
same $C "" age
same $C "" age --event "31/02/1990" --birth "13/13/13"
same $C "" age --birth 03/15/1950 --event 03/15/1990 --gedcom
same $C "" birth --event 01/05/2000 --days 10 --gedcom
same $C "" age --birth 01/02/1999 --event 01/01/1999 --gedcom
same $C "" event --birth 12.05.1990 --date-separator . --short-date-format dd.MM.yyyy
same $C "" age --event "é 1/2/3 ü"
same $C "" --help
same $C "" -h
same $C "" --version
same $C "" --version extra
same $C "" bogus
same $C "" age --bogus
same $C "" age -x
same $C "" age --birth
same $C "" age extra
same $C ""
# The option parser's own ways: abbreviations, ambiguity, "=", "--", order.
same $C "" --bir 03/15/1950 age --ev=03/15/1990
same $C "" age --d 1
same $C "" age --gedcom=x
same $C "" age -- --birth
same $C "" age --birth=03/15/1950 --event=03/15/1990
same $C "" --event 01/05/2000 birth --days 10
same $C "" birth --event 01/05/2000 --days
same $C "" age --birth ""
same $C "" age --birth "" --event "-1"

# The batch: through standard input, line ends and byte-order marks as they
# came, and to and from files.
printf 'event,days\r\n01/05/2000,10\r\n02/30/1990,1\r\n' >"$work/crlf.csv"
printf '\xef\xbb\xbfevent;days\n01/05/2000;10\n01/05/2000;x\n' >"$work/bom.csv"
printf 'mode,birth,event,years\nage,03/15/1950,03/15/1990,0\nevent,03/10/1950,,40\nnone,,,\n' \
  >"$work/modes.csv"
printf 'event\n"01/05/2000\n' >"$work/unclosed.csv"
cp "$work/crlf.csv" "$work/files/in.csv"
same $C "$work/crlf.csv" batch birth
same $C "$work/bom.csv" batch birth
same $C "$work/modes.csv" batch
same $C "$work/modes.csv" batch --gedcom
same $C "$work/unclosed.csv" batch birth
same $C "" batch birth --input missing.csv
same $C "" batch --help
same $C "" batch --bogus
same $C "" batch birth --delimiter x
same $C "$work/crlf.csv" batch birth --output -
same $C "$work/crlf.csv" batch birth --input -
# Many rows of a file on several threads, some failing: the same bytes.
awk 'BEGIN { print "event,days"; for (i = 0; i < 60000; i++)
             printf "%02d/%02d/%04d,%d\n", i % 13 + 1, i % 31 + 1, 1000 + i % 9000, i % 40 }' \
  >"$work/files/many.csv"
same $C "" batch birth --input many.csv --jobs 4
same $C "" batch birth --gedcom --input many.csv --jobs 3

same_file $C out.csv batch birth --input in.csv --output out.csv

# GEDCOM trees, where the program reads them: reports, warnings, copies.
trees=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../gedcom/tests/data" 2>/dev/null && pwd)
if [[ -n $trees ]]; then
  cp "$trees"/*.ged "$work/files/"
  printf '0 HEAD\n1 _UID x\n0 @I1@ INDI\n3 DATE 1900\n1 DEAT\n2 DATE 31 FEB 1900\n' \
    >"$work/files/bad.ged"
  same $C "$work/files/ages.ged" gedcom
  for tree in "$work"/files/*.ged; do
    same $C "" gedcom --input "$(basename "$tree")" --delimiter tab
    same_file $C copy.ged gedcom --input "$(basename "$tree")" --annotate copy.ged
  done
  same $C "" gedcom --input missing.ged
  same $C "" gedcom --help
fi

# The user's locale: its order and separator of dates.
answer de_DE.UTF-8 "Years 40 Months 0 Days 0" age --birth 15.03.1950 --event 15.03.1990
answer en_GB.UTF-8 "Years 40 Months 0 Days 0" age --birth 15/03/1950 --event 15/03/1990
answer sv_SE.UTF-8 "Abt 26 December 1999" birth --event 2000-01-05 --days 10
answer C "Abt 01 March 2000" event --birth 02/29/2000
for locale in de_DE.UTF-8 en_GB.UTF-8 sv_SE.UTF-8 C; do
  same $locale "" age                      # the empty field shows the separator
  same $locale "" age --birth 03/15/1950 --event 03/15/1990
done

exit $((failures > 0))
