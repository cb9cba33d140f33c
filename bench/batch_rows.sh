#!/usr/bin/env bash
# Throughput of "orvane-calc batch", in rows per second, on generated rows of
# a cemetery transcription (name, event date, age in years, months and days),
# beside two yardsticks on the same rows:
#   cat          the floor: copying the file, reckoning nothing;
#   the peer     bench/batch_peer.py, Python's csv with dateutil.relativedelta,
#                the script a technical user would otherwise write;
# and the peak resident memory of the batch at ROWS and at a tenth of them,
# which stays flat when the batch streams.
#
#   bench/batch_rows.sh [ORVANE_CALC [ROWS]]
#
# ORVANE_CALC is the binary to time (default: build/orvane-calc), ROWS the
# number of rows (default: 3000000). Environment: PEER_ROWS, the rows given to
# the peer (default: ROWS, at most 100000); RUNS, the runs of each, of which
# the fastest counts (default: 3); PYTHON (default: python3), which needs
# dateutil (Debian: python3-dateutil), else the peer is skipped.
#
# Lines starting with "|" are rows of a Markdown table with the columns
# Figure | Value | Floor | Ratio | Goal (as scripts/bench collects them); the
# other lines describe the run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
calc=${1:-$root/build/orvane-calc}
rows=${2:-3000000}
peer_rows=${PEER_ROWS:-$((rows < 100000 ? rows : 100000))}
runs=${RUNS:-3}
python=${PYTHON:-python3}

[[ -x $calc ]] || { echo "batch_rows: no binary at $calc (build first, or name it)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# generate N FILE [all]: rows of the size family historians have, a name, a
# month-first date and an age; the same rows every time. With "all", the ages
# are in whole years and months from a day no later than the 28th, so that
# every row answers.
generate() {
  awk -v n="$1" -v all="${3:-}" 'BEGIN {
    srand(all ? 1851 : 1841)
    print "name,event,years,months,days"
    for (i = 0; i < n; i++) {
      month = 1 + int(rand() * 12); day = 1 + int(rand() * 28); year = 1800 + int(rand() * 150)
      years = int(rand() * 90); months = int(rand() * 12); days = all ? 0 : int(rand() * 28)
      printf "Person %d,%02d/%02d/%d,%d,%d,%d\n", i, month, day, year, years, months, days
    }
  }' >"$2"
}
generate "$rows" "$work/rows.csv"
generate "$rows" "$work/clean.csv" all
generate $((rows / 10)) "$work/tenth.csv"
head -n $((peer_rows + 1)) "$work/rows.csv" >"$work/peer.csv"
echo "batch_rows: $rows rows, $(($(wc -c <"$work/rows.csv") / 1000000)) MB; fastest of $runs runs"

now() { date +%s%N; }
# best_ns COMMAND...: the fastest of the runs in nanoseconds, output discarded
# (rows that fail give status 1, and are part of the work).
best_ns() {
  local best=0 start elapsed
  for ((run = 0; run < runs; run++)); do
    start=$(now)
    "$@" >/dev/null 2>&1 || true
    elapsed=$(($(now) - start))
    ((best == 0 || elapsed < best)) && best=$elapsed
  done
  echo "$best"
}
rate() { awk -v n="$1" -v ns="$2" 'BEGIN { printf "%.0f", n / (ns / 1e9) }'; }
speed() {
  awk -v r="$1" 'BEGIN { if (r >= 1e6) printf "%.2f M rows/s", r / 1e6; else printf "%.1f k rows/s", r / 1e3 }'
}
seconds() { awk -v ns="$1" 'BEGIN { printf "%.3f s", ns / 1e9 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3g", a / b }'; }

cat "$work/rows.csv" >/dev/null  # into the page cache
batch_ns=$(best_ns "$calc" batch birth --input "$work/rows.csv")
cat_ns=$(best_ns cat "$work/rows.csv")
batch=$(rate "$rows" "$batch_ns")
floor=$(rate "$rows" "$cat_ns")
goal=$(awk -v r="$batch" 'BEGIN { print (r >= 3e6 ? "met" : "**missed**") }')
echo "| orvane-calc batch birth: rows per second, $rows rows of 5 columns from a file" \
  "| $(speed "$batch") ($(seconds "$batch_ns")) | $(speed "$floor"), cat of the same file" \
  "| $(ratio "$batch" "$floor") | 3 M rows/s on one core: $goal |"
failed=$({ "$calc" batch birth --input "$work/rows.csv" 2>&1 >/dev/null || true; } | awk '{ print $1 }')
echo "batch_rows: $failed of the $rows rows fail (no real date), each an exception thrown and caught"

# The same with rows that all answer: what the failing rows' exceptions cost.
cat "$work/clean.csv" >/dev/null
clean_ns=$(best_ns "$calc" batch birth --input "$work/clean.csv")
clean=$(rate "$rows" "$clean_ns")
clean_goal=$(awk -v r="$clean" 'BEGIN { print (r >= 3e6 ? "met" : "**missed**") }')
echo "| orvane-calc batch birth: rows per second, $rows rows that all answer" \
  "| $(speed "$clean") ($(seconds "$clean_ns")) | $(speed "$floor"), cat of the first file" \
  "| $(ratio "$clean" "$floor") | 3 M rows/s on one core: $clean_goal |"

if "$python" -c 'import dateutil' 2>/dev/null; then
  peer_ns=$(best_ns "$python" "$root/bench/batch_peer.py" "$work/peer.csv")
  peer=$(rate "$peer_rows" "$peer_ns")
  echo "| Peer: Python csv with dateutil.relativedelta, the same rows ($peer_rows)" \
    "| $(speed "$peer") ($(seconds "$peer_ns")) | – | batch $(ratio "$batch" "$peer") × the peer | – |"
else
  echo "batch_rows: peer skipped, $python has no dateutil (Debian: python3-dateutil)"
fi

if [[ -x /usr/bin/time ]]; then
  peak_kib() {
    /usr/bin/time -f %M -o "$work/rss" "$calc" batch birth --input "$1" >/dev/null 2>&1 || true
    tail -n 1 "$work/rss"  # after a line on the exit status, when rows failed
  }
  full=$(peak_kib "$work/rows.csv")
  tenth=$(peak_kib "$work/tenth.csv")
  flat=$(awk -v a="$full" -v b="$tenth" 'BEGIN { print (a <= 1.1 * b ? "met" : "**missed**") }')
  echo "| orvane-calc batch: peak resident memory, $rows rows | $(awk -v k="$full" 'BEGIN { printf "%.1f MiB", k / 1024 }')" \
    "| $(awk -v k="$tenth" 'BEGIN { printf "%.1f MiB", k / 1024 }') at $((rows / 10)) rows" \
    "| $(ratio "$full" "$tenth") | flat, ≤ 1.10: $flat |"
else
  echo "batch_rows: peak memory skipped, no /usr/bin/time (Debian: time)"
fi
