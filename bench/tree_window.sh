#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# The tree window on a generated tree (bench/gedcom_tree.py) of PEOPLE
# people: from the window made on the file to its summary and first rows
# shown (bench/tree_window_bench.cpp, the median of RUNS, default 5), against
# `orvane-calc gedcom` writing the report of the same file, the fastest of
# RUNS. Lines starting with "|" are rows of the table of scripts/bench.
#
#   bench/tree_window.sh TREE_WINDOW_BENCH ORVANE_CALC [PEOPLE]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
probe=$1
calc=$2
people=${3:-100000}
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$root/bench/gedcom_tree.py" "$people" >"$work/tree.ged"
mb=$(awk -v b="$(stat -c %s "$work/tree.ged")" 'BEGIN { printf "%.1f", b / 1e6 }')
"$probe" "$work/tree.ged" "$runs" >"$work/window.txt" 2>"$work/window.log" ||
  { cat "$work/window.log" >&2; exit 1; }
read -r _ median low high < <(grep '^first_rows_ms ' "$work/window.txt")
rows=$(awk '$1 == "rows" { print $2 }' "$work/window.txt")

best=
for ((i = 0; i < runs; i++)); do
  /usr/bin/time -f %e -o "$work/time" "$calc" gedcom --input "$work/tree.ged" \
    --output "$work/report.csv" 2>/dev/null
  t=$(tail -1 "$work/time")
  [[ -z $best ]] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }' && best=$t
done
# The window's table holds every row of the command line's report.
csv_rows=$(($(wc -l <"$work/report.csv") - 1))
((csv_rows == rows)) || { echo "tree_window: $rows rows in the window, $csv_rows in the report" >&2; exit 1; }

s() { awk -v m="$1" 'BEGIN { printf "%.2f", m / 1000 }'; }
ratio=$(awk -v w="$median" -v c="$best" 'BEGIN { printf "%.2f", w / 1000 / c }')
goal=$(awk -v w="$median" 'BEGIN { print (w < 2000 ? "met" : "not met") }')
read -r _ sort_median sort_low sort_high < <(grep '^sort_ms ' "$work/window.txt")
read -r _ filter_median filter_low filter_high < <(grep '^filter_ms ' "$work/window.txt")
echo "| The tree window: $people people ($mb MB, $rows rows) to the summary and first rows shown, offscreen (median of $runs, range) | $(s "$median") s ($(s "$low")–$(s "$high")) | orvane-calc gedcom $best s | $ratio | under 2 s: $goal |"
echo "| The tree window, $rows rows: a click on the name heading to the table sorted and shown (median of $runs, range) | $(s "$sort_median") s ($(s "$sort_low")–$(s "$sort_high")) | – | – | – |"
echo "| The tree window, $rows rows: the filter \"smi\" typed to the table filtered and shown, its 150 ms pause for the typing included (median of $runs, range) | $(s "$filter_median") s ($(s "$filter_low")–$(s "$filter_high")) | – | – | – |"
