#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# Speed of "orvane-calc gedcom" on a generated tree (bench/gedcom_tree.py):
# seconds and MB/s for the report of PEOPLE people (about 500 bytes each)
# against `cat` of the same file, the same with --annotate, and the peak
# resident memory at PEOPLE people, at a tenth of them, and at PEOPLE people
# whose notes are ten times as long (memory follows the people, not the
# notes); then the same tree at BIG people (default 1000000): MB/s on all
# cores and on one (taskset -c 0), and the peak resident memory against
# 1.5 x the file + 32 MiB.
#
#   bench/gedcom_tree.sh [ORVANE_CALC [PEOPLE]]
#
# ORVANE_CALC defaults to build/orvane-calc, PEOPLE to 100000; RUNS (default
# 3) runs of each, of which the fastest counts. Lines starting with "|" are
# rows of the table of scripts/bench; the others describe the run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
calc=${1:-$root/build/orvane-calc}
people=${2:-100000}
runs=${RUNS:-3}
[[ -x $calc ]] || { echo "gedcom_tree: no binary at $calc (build first, or name it)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$root/bench/gedcom_tree.py" "$people" >"$work/tree.ged"
python3 "$root/bench/gedcom_tree.py" "$((people / 10))" >"$work/small.ged"
# The same people with ten times the note text.
awk '{ print } /^2 CONT / { for (i = 0; i < 40; i++) print "2 CONT A further line of the note, as long as the others are." }' \
  "$work/tree.ged" >"$work/notes.ged"
bytes=$(stat -c %s "$work/tree.ged")
mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')

# fastest CMD...: the least wall-clock seconds of RUNS runs.
fastest() {
  local best= t
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f %e -o "$work/time" "$@" >/dev/null 2>&1
    t=$(tail -1 "$work/time")
    [[ -z $best ]] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }' && best=$t
  done
  echo "$best"
}
peak() {
  /usr/bin/time -f %M -o "$work/time" "$@" >/dev/null 2>&1
  tail -1 "$work/time"
}

floor=$(fastest cat "$work/tree.ged")
report=$(fastest "$calc" gedcom --input "$work/tree.ged" --output "$work/report.csv")
annotate=$(fastest "$calc" gedcom --input "$work/tree.ged" --output "$work/report.csv" \
  --annotate "$work/copy.ged")
rate() { awk -v b="$bytes" -v s="$1" 'BEGIN { printf "%.0f MB/s", b / 1e6 / (s > 0 ? s : 0.001) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", a / (b > 0 ? b : 0.001) }'; }
meets() { awk -v s="$1" 'BEGIN { print (s < 1.0 ? "met" : "not met") }'; }
rows=$(($(wc -l <"$work/report.csv") - 1))
echo "gedcom_tree: $people people, $mb MB, $rows report rows" >&2
echo "| orvane-calc gedcom: report of $people people ($mb MB) to a file | $report s ($(rate "$report")) | cat $floor s | $(ratio "$report" "$floor") | under 1 s: $(meets "$report") |"
echo "| orvane-calc gedcom: the same with --annotate (the tree read twice) | $annotate s ($(rate "$annotate")) | cat $floor s | $(ratio "$annotate" "$floor") | – |"
full=$(peak "$calc" gedcom --input "$work/tree.ged" --output "$work/report.csv")
tenth=$(peak "$calc" gedcom --input "$work/small.ged" --output "$work/report.csv")
notes=$(peak "$calc" gedcom --input "$work/notes.ged" --output "$work/report.csv")
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }
echo "| orvane-calc gedcom: peak resident memory, $people people | $(mib "$full") | $((people / 10)) people: $(mib "$tenth") | – | grows with the people |"
notes_row="| orvane-calc gedcom: peak resident memory, $people people with 10× the notes ($(awk -v b="$(stat -c %s "$work/notes.ged")" 'BEGIN { printf "%.0f", b / 1e6 }') MB) | $(mib "$notes") | $(mib "$full") | – | not with the notes |"
echo "$notes_row"

# The large tree: both speeds and the memory bound.
big=${BIG:-1000000}
rm -f "$work/small.ged" "$work/notes.ged"
python3 "$root/bench/gedcom_tree.py" "$big" >"$work/tree.ged"
bytes=$(stat -c %s "$work/tree.ged")
mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')
floor=$(fastest cat "$work/tree.ged")
all=$(fastest "$calc" gedcom --input "$work/tree.ged" --output "$work/report.csv")
one=$(fastest taskset -c 0 "$calc" gedcom --input "$work/tree.ged" --output "$work/report.csv")
goal() { awk -v b="$bytes" -v s="$1" -v g="$2" 'BEGIN { print (b / 1e6 / (s > 0 ? s : 0.001) >= g ? "met" : "**missed**") }'; }
echo "| orvane-calc gedcom: $big people ($mb MB), all cores | $all s ($(rate "$all")) | cat $floor s | $(ratio "$all" "$floor") | ≥ 150 MB/s: $(goal "$all" 150) |"
echo "| orvane-calc gedcom: $big people ($mb MB), one core (taskset -c 0) | $one s ($(rate "$one")) | cat $floor s | $(ratio "$one" "$floor") | ≥ 50 MB/s: $(goal "$one" 50) |"
big_peak=$(peak "$calc" gedcom --input "$work/tree.ged" --output "$work/report.csv")
bound=$(awk -v b="$bytes" 'BEGIN { printf "%.0f", (1.5 * b + 32 * 1048576) / 1024 }')
within=$(awk -v p="$big_peak" -v l="$bound" 'BEGIN { print (p <= l ? "met" : "**missed**") }')
echo "| orvane-calc gedcom: peak resident memory, $big people | $(mib "$big_peak") | 1.5 × file + 32 MiB: $(mib "$bound") | $(awk -v p="$big_peak" -v l="$bound" 'BEGIN { printf "%.2f", p / l }') | within: $within |"
