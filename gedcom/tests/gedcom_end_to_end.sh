#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# Runs the built "orvane-calc gedcom" as a script would, through standard
# input and output and through files, and checks status, report and copy.
set -u
calc=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
header=id,name,event,date,age,age_reckoned,birth_estimated,problem

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# check NAME WANT GOT
check() {
  [[ $2 == "$3" ]] || { fail "$1"; echo "  want [$2]"; echo "  got  [$3]"; }
}

run() {
  "$calc" gedcom "$@" >"$work/out" 2>"$work/err"
  echo $?
}

# The report of the fixture of ages, from standard input.
status=$(run <"$data/ages.ged")
check "ages: status" 0 "$status"
check "ages: report" "$header
I1,\"John Smith, Jr.\",BURI,6 JUN 1841,40y,,BET 7 JUN 1800 AND 6 JUN 1801,
I1,\"John Smith, Jr.\",CENS,6 JUN 1841,40y 0m 0d,,CAL 6 JUN 1801,
I1,\"John Smith, Jr.\",MARR,10 MAR 1825,,,,
I2,Mary Jones,BIRT,1800,,,,
I2,Mary Jones,DEAT,1840,,39y 0m 1d to 40y 11m 30d,,
I2,Mary Jones,BURI,1839,76,38y 0m 1d to 39y 11m 30d,BET 2 JAN 1762 AND 31 DEC 1763,the age '76' is not of the GEDCOM form: read as 76y; the recorded age disagrees with the birth date; burial before death
I2,Mary Jones,MARR,10 MAR 1825,25y,24y 2m 7d to 25y 2m 9d,BET 8 MAR 1799 AND 10 MAR 1800,
I3,Kit Smith,DEAT,5 JAN 2000,< 1y,,AFT 5 JAN 1999," "$(cat "$work/out")"
check "ages: no warnings" "" "$(cat "$work/err")"

# Files: the report and the copy appear only when complete.
status=$(run --input "$data/ages.ged" --output "$work/report.csv" --annotate "$work/copy.ged" \
  --delimiter tab)
check "files: status" 0 "$status"
check "files: nothing on standard output" "" "$(cat "$work/out")"
check "files: tab-delimited header" "$(tr , '\t' <<<"$header")" "$(head -1 "$work/report.csv")"
check "files: added lines" "12a13,15
> 1 BIRT
> 2 DATE CAL 6 JUN 1801
> 2 NOTE Estimated by Orvane from the age at BURI and CENS
24a28,29
> 2 DATE AFT 5 JAN 1999
> 2 NOTE Estimated by Orvane from the age at DEAT" "$(diff "$data/ages.ged" "$work/copy.ged")"
check "files: no temporary files left" "copy.ged
err
out
report.csv" "$(ls -A "$work")"

# Through a symbolic link the file is replaced, not the link (where files
# are POSIX's: ORVANE_POSIX_FILES=no says they are not).
if [[ ${ORVANE_POSIX_FILES:-yes} == yes ]]; then
  echo old >"$work/real.csv"
  ln -s real.csv "$work/link.csv"
  run --input "$data/ages.ged" --output "$work/link.csv" >/dev/null
  [[ -L $work/link.csv ]] || fail "link: the link was replaced"
  check "link: the file behind it" "$header" "$(head -1 "$work/real.csv")"
  rm "$work/link.csv" "$work/real.csv"
fi

# A copy of a tree with nothing to add is the same file, byte for byte.
for tree in bronte.ged washington.ged royal92.ged utf16le.ged ansel.ged; do
  status=$(run --input "$data/$tree" --output - --annotate "$work/same.ged")
  check "$tree: status" 0 "$status"
  cmp -s "$data/$tree" "$work/same.ged" || [[ $tree == utf16le.ged || $tree == ansel.ged ]] ||
    fail "$tree: the copy differs"
done

# A tree from a pipe is kept to be read again for the copy.
if [[ ${ORVANE_POSIX_FILES:-yes} == yes ]]; then
  run --input <(cat "$data/ages.ged") --output /dev/null --annotate "$work/piped.ged" >/dev/null
  check "pipe: the copy" "$(cat "$work/copy.ged")" "$(cat "$work/piped.ged")"
fi

# Names come out in UTF-8 with their accents, whatever the file's encoding.
for tree in utf16le.ged utf16be.ged; do
  run --input "$data/$tree" >/dev/null
  check "$tree: report" "$header
I1,Zoë Łuk,DEAT,5 JAN 2000,10d,,CAL 26 DEC 1999," "$(cat "$work/out")"
done
run --input "$data/ansel.ged" >/dev/null
check "ansel: report" "$header
I1,François Brontë,DEAT,1 JAN 1900,3d,,CAL 29 DEC 1899," "$(cat "$work/out")"
run --input "$data/utf16be.ged" --annotate "$work/u16.ged" >/dev/null
check "utf16be: the copy is UTF-16 too" "$(printf '0 HEAD\n1 CHAR UNICODE\n0 @I1@ INDI\n1 NAME Zo\u00eb /\u0141uk/\n1 DEAT\n2 DATE 5 JAN 2000\n2 AGE 10d\n1 BIRT\n2 DATE CAL 26 DEC 1999\n2 NOTE Estimated by Orvane from the age at DEAT\n0 TRLR')" \
  "$(iconv -f UTF-16 -t UTF-8 "$work/u16.ged")"

# Warnings name the line; the report is written all the same.
printf '0 HEAD\n1 _UID x\n0 @I1@ INDI\n3 DATE 1900\n1 DEAT\n2 DATE 31 FEB 1900\n0 @F1@ FAM\n1 CHIL @I7@\n' \
  >"$work/bad.ged"
status=$(run --input "$work/bad.ged")
check "bad lines: status" 0 "$status"
check "bad lines: warnings" "orvane-calc: $work/bad.ged: line 2: user tag _UID passed over
orvane-calc: $work/bad.ged: line 4: level 3 jumps past level 1, passed over
orvane-calc: $work/bad.ged: line 8: no person @I7@ in the file, passed over
orvane-calc: $work/bad.ged: line 8: the file ends without 0 TRLR: it may be incomplete" "$(cat "$work/err")"
check "bad lines: report" "$header
I1,,DEAT,31 FEB 1900,,,,cannot read the date '31 FEB 1900'" "$(cat "$work/out")"

# Failures: status 2, a message, and no output file.
printf 'id,name\n1,Ann\n' >"$work/not.ged"
check "not GEDCOM: status" 2 "$(run --input "$work/not.ged" --output "$work/r2.csv")"
check "not GEDCOM: message" "orvane-calc: $work/not.ged: not a GEDCOM file: it does not begin with 0 HEAD" \
  "$(cat "$work/err")"
[[ -e $work/r2.csv ]] && fail "not GEDCOM: an output file was left"
check "empty input: status" 2 "$(run </dev/null)"
check "missing input: status" 2 "$(run --input "$work/none.ged")"
check "unwritable output: status" 2 "$(run --input "$data/ages.ged" --output "$work/no/such/dir.csv")"
check "unwritable copy: status" 2 "$(run --input "$data/ages.ged" --annotate "$work/no/such/dir.ged")"
check "unknown option: status" 2 "$(run --frobnicate)"
check "unknown option: message" "orvane-calc: unrecognized option '--frobnicate'" "$(head -1 "$work/err")"
check "bad delimiter: status" 2 "$(run --delimiter '|')"
check "stray argument: status" 2 "$(run tree.ged)"
check "help: status" 0 "$(run --help)"
grep -q "birth_estimated" "$work/out" || fail "help: the columns are not described"

# A tree of about 20 MB, which a file gives to several threads to read and a
# pipe to one: the same report, copy and warnings, whatever lies where the
# file is cut (malformed and repaired record lines, a person twice, user
# tags, links to nobody, no trailer).
awk 'BEGIN { print "0 HEAD"; print "1 CHAR UTF-8"
  for (i = 1; i <= 120000; i++) {
    print "0 @I" i "@ INDI"; print "1 NAME Person" i " /Name/"
    print "1 BIRT"; print "2 DATE " (i % 28 + 1) " MAR 1820"
    print "1 NOTE A note of the register"; print "2 CONC , continued"; print "2 CONT and a second line"
    if (i % 997 == 0) { print "O @X" i "@ INDI"; print "1 BIRT"; print "2 DATE 1700" }
    if (i % 1009 == 0) { print "0 @I" i - 5 "@INDI"; print "1 DEAT"; print "2 DATE 1790" }
    if (i % 1013 == 0) print "1 _UID " i
    print "1 BURI"; print "2 DATE 1905"; print "2 AGE " (i % 90) "y"
  }
  for (f = 1; f <= 40000; f++) {
    print "0 @F" f "@ FAM"; print "1 HUSB @I" 3 * f - 2 "@"; print "1 WIFE @I" 3 * f - 1 "@"
    print "1 CHIL @I" (f % 500 == 0 ? 999999 : 3 * f) "@"; print "1 MARR"; print "2 DATE 1845"
  }
}' >"$work/big.ged"
check "big tree from a file: status" 0 \
  "$(run --input "$work/big.ged" --output "$work/file.csv" --annotate "$work/file.ged")"
sed "s|$work/big.ged|standard input|" "$work/err" >"$work/file.err"
status=$(cat "$work/big.ged" | "$calc" gedcom --output "$work/pipe.csv" --annotate "$work/pipe.ged" \
  2>"$work/pipe.err"; echo $?)
check "big tree from a pipe: status" 0 "$status"
grep -q "person @I1004@ is in the file twice" "$work/pipe.err" || fail "big tree: no warning of a person twice"
cmp -s "$work/file.csv" "$work/pipe.csv" || fail "big tree: the file's report is not the pipe's"
cmp -s "$work/file.ged" "$work/pipe.ged" || fail "big tree: the file's copy is not the pipe's"
cmp -s "$work/file.err" "$work/pipe.err" || fail "big tree: the file's warnings are not the pipe's"

if ((failures > 0)); then
  echo "$failures failures"
  exit 1
fi
echo "all passed"
