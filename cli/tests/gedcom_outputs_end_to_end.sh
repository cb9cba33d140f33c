#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# Runs the built "orvane-calc gedcom" with outputs that would destroy the
# tree or each other, and checks that each is refused before anything is
# read, with both files named, and that the report and the annotated copy
# replace their files together or not at all.
set -u
calc=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
leftovers() {  # the temporary files left in the folder
  find . -name '.orvane-*' | wc -l
}

printf '0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Smith/\n1 BURI\n2 DATE 6 JUN 1841\n2 AGE 40y\n0 TRLR\n' >my.ged
tree=$(cat my.ged)
mkdir sub
ln -s my.ged link.ged
ln -s ../my.ged sub/up.ged
ln my.ged hard.ged
ln -s ../new.csv sub/to-new.csv

# Each refusal: the arguments after "gedcom", then the message after
# "orvane-calc: ". The tree must come through every one untouched, and no
# output file appear.
over() {  # OPTION NAME ROLE: the text for an output that is the tree
  echo "$1 '$2' is the input tree 'my.ged': writing $3 there would overwrite it; name another file"
}
same="are the same file: the report and the annotated copy need a file each"
cases=(
  "--input my.ged --output my.ged|$(over --output my.ged 'the report')"
  "--input my.ged --output ./my.ged|$(over --output ./my.ged 'the report')"
  "--input my.ged --output sub/../my.ged|$(over --output sub/../my.ged 'the report')"
  "--input my.ged --output $work/my.ged|$(over --output "$work/my.ged" 'the report')"
  "--input my.ged --output link.ged|$(over --output link.ged 'the report')"
  "--input my.ged --output sub/up.ged|$(over --output sub/up.ged 'the report')"
  "--input my.ged --output hard.ged|$(over --output hard.ged 'the report')"
  "--input my.ged --annotate my.ged|$(over --annotate my.ged 'the annotated copy')"
  "--input my.ged --output r.csv --annotate hard.ged|$(over --annotate hard.ged 'the annotated copy')"
  "my.ged --output link.ged|$(over --output link.ged 'the report')"
  "--input my.ged --output new.csv --annotate new.csv|--output 'new.csv' and --annotate 'new.csv' $same"
  "--input my.ged --output sub/to-new.csv --annotate ./new.csv|--output 'sub/to-new.csv' and --annotate './new.csv' $same"
)
for case in "${cases[@]}"; do
  args=${case%%|*}
  want="orvane-calc: ${case#*|}"
  # shellcheck disable=SC2086  # the arguments are words without blanks
  err=$(LC_ALL=C "$calc" gedcom $args 2>&1 >stdout.txt)
  status=$?
  [[ $status == 2 && $err == "$want" ]] || fail "gedcom $args: status $status, [$err]"
  [[ $(cat my.ged) == "$tree" && -L link.ged && $(stat -c %h my.ged) == 2 ]] ||
    fail "gedcom $args: the tree changed"
  [[ ! -e new.csv && ! -e r.csv && ! -s stdout.txt ]] || fail "gedcom $args: an output appeared"
  (($(leftovers) == 0)) || fail "gedcom $args: temporary files left"
done

# The tree on standard input, and standard output onto the tree.
err=$(LC_ALL=C "$calc" gedcom --output my.ged 2>&1 <my.ged)
status=$?
[[ $status == 2 && $err == "orvane-calc: --output 'my.ged' is the input tree (standard input): writing the report there would overwrite it; name another file" ]] ||
  fail "standard input onto --output: status $status, [$err]"
for name in - /dev/stdout; do
  err=$(LC_ALL=C "$calc" gedcom my.ged --output "$name" 2>&1 >>my.ged)
  status=$?
  [[ $status == 2 && $err == "orvane-calc: "*" is the input tree 'my.ged': writing the report there would overwrite it; name another file" ]] ||
    fail "--output $name onto the tree: status $status, [$err]"
done
[[ $(cat my.ged) == "$tree" ]] || fail "standard output onto the tree changed it"

# The copy through standard error appended to a log keeps the log.
echo "earlier error" >err.log
"$calc" gedcom my.ged --output r.csv --annotate /dev/stderr 2>>err.log
[[ $? == 0 && $(head -1 err.log) == "earlier error" && $(sed -n 2p err.log) == "0 HEAD" ]] ||
  fail "--annotate /dev/stderr 2>>err.log: [$(cat err.log)]"
rm -f r.csv

# Devices may take both outputs, and distinct files take one each.
"$calc" gedcom my.ged --output /dev/null --annotate /dev/null ||
  fail "both outputs onto /dev/null refused"
"$calc" gedcom my.ged --output r.csv --annotate copy.ged
[[ $? == 0 && $(head -1 r.csv) == id,* && $(head -1 copy.ged) == "0 HEAD" ]] ||
  fail "both outputs: [$(cat r.csv)] [$(cat copy.ged)]"

# The two outputs together: when the copy cannot be written (a full device,
# a folder), the report keeps its earlier file;
# when the report cannot be, the copy keeps its.
echo "earlier report" >r.csv
echo "earlier copy" >copy.ged
for failing in "--annotate /dev/full" "--annotate sub" "--output /dev/full"; do
  if [[ $failing == --annotate* ]]; then
    # shellcheck disable=SC2086
    "$calc" gedcom my.ged --output r.csv $failing 2>err.txt
  else
    # shellcheck disable=SC2086
    "$calc" gedcom my.ged $failing --annotate copy.ged 2>err.txt
  fi
  status=$?
  [[ $status == 2 && $(cat err.txt) == "orvane-calc: cannot write '"* ]] ||
    fail "$failing: status $status, [$(cat err.txt)]"
  [[ $(cat r.csv) == "earlier report" && $(cat copy.ged) == "earlier copy" ]] ||
    fail "$failing: an output was replaced alone"
  (($(leftovers) == 0)) || fail "$failing: temporary files left"
done

exit $((failures > 0))
