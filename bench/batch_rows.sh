#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# Throughput of "orvane-calc batch", in rows per second, against cat of the
# same file in the same run, on generated rows of a census transcription
# (name, event date, age in years, months and days):
#   - one core (taskset -c 0, so the batch's default is one thread) on rows of
#     which 5 % fail (no real date), and on rows that all fail;
#   - every core (the batch's default for a regular file) to /dev/null and
#     into a file;
#   - the peak resident memory of the all-core run at ROWS and at a tenth of
#     them, which must stay flat (and within 64 MiB);
#   - the one-core and all-core outputs compared byte for byte;
#   - beside them the peer bench/batch_peer.py (Python's csv with
#     dateutil.relativedelta) on the first PEER_ROWS rows;
#   - on ROWS short rows ("p1,03/08/1864,28,2,25"): all cores against one
#     core and against cat, and a regular file on standard input (< FILE)
#     against --input FILE;
#   - all cores against one core on the census rows, and against as many
#     independent one-thread runs at once, each on its share of the short
#     rows, and as many one-thread runs at once (one a core) each on all the
#     short rows against one alone: what the machine itself gives the
#     batch's work when every core does it;
#   - the peak memory at --jobs 16 of rows of 100,000 columns;
#   - one record of 16 MiB of doubled quotes at --jobs 8 against --jobs 1.
# Each figure is the fastest of RUNS rounds, the commands of a round
# interleaved.
#
#   bench/batch_rows.sh [ORVANE_CALC [ROWS]]
#
# ORVANE_CALC is the binary to time (default: build/orvane-calc), ROWS the
# number of rows (default: 10000000). Environment: PEER_ROWS (default: at
# most 100000); RUNS (default: 3); PYTHON (default: python3), which needs
# dateutil (Debian: python3-dateutil), else the peer is skipped. The files
# go to a temporary folder (TMPDIR) and are removed at the end.
#
# Lines starting with "|" are rows of a Markdown table with the columns
# Figure | Value | Floor | Ratio | Goal (as scripts/bench collects them); the
# other lines describe the run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
calc=${1:-$root/build/orvane-calc}
rows=${2:-10000000}
peer_rows=${PEER_ROWS:-$((rows < 100000 ? rows : 100000))}
runs=${RUNS:-3}
python=${PYTHON:-python3}

[[ -x $calc ]] || { echo "batch_rows: no binary at $calc (build first, or name it)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# generate N FILE FAILING: census rows, the same every time; a share FAILING
# (0 to 1) of them have a day that no month has, so they fail.
generate() {
  awk -v n="$1" -v failing="$3" 'BEGIN {
    srand(1841)
    print "name,event,years,months,days"
    for (i = 0; i < n; i++) {
      month = 1 + int(rand() * 12); day = 1 + int(rand() * 28); year = 1800 + int(rand() * 150)
      if (rand() < failing) day = 32
      printf "Person %d,%02d/%02d/%d,%d,%d,%d\n", i, month, day, year, int(rand() * 90), int(rand() * 12), int(rand() * 28)
    }
  }' >"$2"
}
generate "$rows" "$work/census.csv" 0.05
awk -v n="$rows" 'BEGIN {
  print "name,event,years,months,days"
  for (i = 0; i < n; i++) print "p1,03/08/1864,28,2,25"
}' >"$work/short.csv"
generate "$rows" "$work/failing.csv" 1
generate $((rows / 10)) "$work/tenth.csv" 0.05
head -n $((peer_rows + 1)) "$work/census.csv" >"$work/peer.csv"
cores=$(nproc)
echo "batch_rows: $rows rows, $(($(wc -c <"$work/census.csv") / 1000000)) MB; $cores cores; fastest of $runs interleaved rounds"

now() { date +%s%N; }
# ns COMMAND...: the time of one run in nanoseconds (rows that fail give
# status 1, and are part of the work).
ns() {
  local start
  start=$(now)
  "$@" >/dev/null 2>&1 || true
  echo $(($(now) - start))
}
declare -A best
keep() { [[ -z ${best[$1]:-} || $2 -lt ${best[$1]} ]] && best[$1]=$2 || true; }
one=(taskset -c 0 "$calc" batch birth)
all=("$calc" batch birth)
head -n $((rows / cores + 1)) "$work/short.csv" >"$work/share.csv"
# Where the copies below write their processor time (user and system, in
# seconds), when /usr/bin/time is there; and one such file as nanoseconds.
cpu_files=
[[ -x /usr/bin/time ]] && cpu_files=$work/cpu
cpu_ns() { tail -n 1 "$1" | tr '+' ' ' | awk '{ printf "%.0f\n", ($1 + $2) * 1e9 }'; }
cat "$work/census.csv" "$work/failing.csv" >/dev/null  # into the page cache
for ((round = 0; round < runs; round++)); do
  keep cat "$(ns cat "$work/census.csv")"
  keep one "$(ns "${one[@]}" --input "$work/census.csv")"
  keep all "$(ns "${all[@]}" --input "$work/census.csv")"
  keep file "$(ns "${all[@]}" --input "$work/census.csv" --output "$work/out.csv")"
  keep cat_failing "$(ns cat "$work/failing.csv")"
  keep one_failing "$(ns "${one[@]}" --input "$work/failing.csv")"
  keep cat_short "$(ns cat "$work/short.csv")"
  keep one_short "$(ns "${one[@]}" --input "$work/short.csv")"
  keep all_short "$(ns "${all[@]}" --input "$work/short.csv")"
  keep stdin_short "$(ns sh -c '"$0" batch birth <"$1"' "$calc" "$work/short.csv")"
  # The one-thread batch on the whole file on every core at once, one copy
  # a core: the per-row work itself on a busy machine, without any of the
  # parallel reading's hand-overs.
  keep copies "$(ns bash -c 'for ((i = 0; i < $1; i++)); do
      if [[ -n $4 ]]; then
        taskset -c "$i" /usr/bin/time -f %U+%S -o "$4.$i" "$2" batch birth --jobs 1 --input "$3"
      else
        taskset -c "$i" "$2" batch birth --jobs 1 --input "$3"
      fi >/dev/null 2>&1 &
    done; wait' sh "$cores" "$calc" "$work/short.csv" "$cpu_files")"
  if [[ -n $cpu_files ]]; then
    # And their processor time (the median copy's), against one copy's.
    keep copies_cpu "$(for f in "$cpu_files".*; do cpu_ns "$f"; done | sort -n |
      awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')"
    taskset -c 0 /usr/bin/time -f %U+%S -o "$cpu_files.alone" \
      "$calc" batch birth --jobs 1 --input "$work/short.csv" >/dev/null 2>&1 || true
    keep alone_cpu "$(cpu_ns "$cpu_files.alone")"
    rm -f "$cpu_files".*
  fi
  keep shares "$(ns sh -c 'for i in $(seq "$1"); do "$2" batch birth --jobs 1 --input "$3" >/dev/null 2>&1 & done; wait' \
    sh "$cores" "$calc" "$work/share.csv")"
done

rate() { awk -v n="$1" -v ns="$2" 'BEGIN { printf "%.0f", n / (ns / 1e9) }'; }
speed() {
  awk -v r="$1" 'BEGIN { if (r >= 1e6) printf "%.1f M rows/s", r / 1e6; else printf "%.1f k rows/s", r / 1e3 }'
}
seconds() { awk -v ns="$1" 'BEGIN { printf "%.3f s", ns / 1e9 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3g", a / b }'; }
meets() { awk "BEGIN { exit !($1) }" && echo met || echo "**missed**"; }

floor=$(rate "$rows" "${best[cat]}")
floor_failing=$(rate "$rows" "${best[cat_failing]}")
figure() {  # figure LABEL KEY FLOOR FLOOR_TEXT GOAL_TEXT CONDITION(r = rate, f = floor)
  local r
  r=$(rate "$rows" "${best[$2]}")
  echo "| $1 | $(speed "$r") ($(seconds "${best[$2]}")) | $(speed "$3"), $4" \
    "| $(ratio "$r" "$3") | $5: $(meets "$(sed "s/r/$r/; s/f/$3/" <<<"$6")") |"
}
figure "orvane-calc batch birth, one core (taskset -c 0), $rows census rows, 5 % failing" \
  one "$floor" "cat of the same file" "≥ 10 M rows/s" "r >= 10e6"
figure "orvane-calc batch birth, one core, $rows rows that all fail" \
  one_failing "$floor_failing" "cat of the same file" "≥ 5 M rows/s" "r >= 5e6"
figure "orvane-calc batch birth, all $cores cores (default), to /dev/null" \
  all "$floor" "cat of the same file" "≥ 0.35 × cat" "r >= 0.35 * f"
r=$(rate "$rows" "${best[file]}")
echo "| orvane-calc batch birth, all $cores cores, --output into a file ($(df -T "$work" | awk 'NR == 2 { print $2 }')) " \
  "| $(speed "$r") ($(seconds "${best[file]}")) | $(speed "$floor"), cat to /dev/null | $(ratio "$r" "$floor") | (reported) |"

# All cores against one: at least 12 × on 15 cores, 0.6 × the cores on fewer.
scale_goal=$(awk -v c="$cores" 'BEGIN { print (c >= 15) ? 12 : 0.6 * c }')
scaling() {  # LABEL ONE_KEY ALL_KEY
  local x
  x=$(awk -v a="${best[$2]}" -v b="${best[$3]}" 'BEGIN { printf "%.2f", a / b }')
  echo "| $1 | $(speed "$(rate "$rows" "${best[$3]}")") ($(seconds "${best[$3]}"))" \
    "| $(speed "$(rate "$rows" "${best[$2]}")"), one core | $x | ≥ $scale_goal × one core: $(meets "$x >= $scale_goal") |"
}
scaling "orvane-calc batch birth, all $cores cores against one, $rows census rows" one all
scaling "orvane-calc batch birth, all $cores cores against one, $rows short rows (p1,03/08/1864,28,2,25)" \
  one_short all_short
floor_short=$(rate "$rows" "${best[cat_short]}")
figure "orvane-calc batch birth, all $cores cores, $rows short rows, to /dev/null" \
  all_short "$floor_short" "cat of the same file" "≥ 0.3 × cat" "r >= 0.3 * f"
x=$(awk -v a="${best[all_short]}" -v b="${best[shares]}" 'BEGIN { printf "%.2f", a / b }')
echo "| orvane-calc batch birth, all $cores cores, short rows, against $cores one-thread runs at once on $((rows / cores)) rows each" \
  "| $(seconds "${best[all_short]}") | $(seconds "${best[shares]}"), the $cores runs | $x | (the machine's own ceiling: reported) |"
x=$(awk -v a="${best[copies]}" -v b="${best[one_short]}" 'BEGIN { printf "%.2f", a / b }')
cpu_text='' cpu_ratio=''
if [[ -n ${best[copies_cpu]:-} ]]; then
  cpu_text=" (processor $(seconds "${best[copies_cpu]}") the median copy)"
  cpu_ratio=", $(awk -v a="${best[copies_cpu]}" -v b="${best[alone_cpu]}" 'BEGIN { printf "%.2f", a / b }') × the processor time"
fi
echo "| orvane-calc batch birth --jobs 1, $cores copies at once (one a core) on all $rows short rows each, against one copy alone" \
  "| $(seconds "${best[copies]}")$cpu_text | $(seconds "${best[one_short]}"), one copy alone${best[alone_cpu]:+ (processor $(seconds "${best[alone_cpu]}"))}" \
  "| $x × the time$cpu_ratio; $(awk -v c="$cores" -v x="$x" 'BEGIN { printf "%.1f", c / x }') × one core" \
  "| (the batch's own work on a busy machine: reported) |"
x=$(awk -v a="${best[stdin_short]}" -v b="${best[all_short]}" 'BEGIN { printf "%.3f", a / b }')
echo "| orvane-calc batch birth < FILE (a regular file on standard input), all cores, short rows" \
  "| $(seconds "${best[stdin_short]}") | $(seconds "${best[all_short]}"), --input FILE | $x" \
  "| within 10 % of --input: $(meets "$x <= 1.10") |"

# The same bytes from one core and from all of them.
"${one[@]}" --input "$work/census.csv" >"$work/one.out" 2>"$work/one.err" || true
"${all[@]}" --input "$work/census.csv" >"$work/all.out" 2>"$work/all.err" || true
if cmp -s "$work/one.out" "$work/all.out" && cmp -s "$work/one.err" "$work/all.err"; then
  same=met
else
  same="**missed**"
fi
echo "| One core and all cores: output and standard error byte for byte | $(wc -c <"$work/one.out") bytes | – | – | identical: $same |"
echo "batch_rows: $(cat "$work/one.err")"

if [[ -x /usr/bin/time ]]; then
  peak_kib() {
    /usr/bin/time -f %M -o "$work/rss" "$calc" batch birth --input "$1" >/dev/null 2>&1 || true
    tail -n 1 "$work/rss"  # after a line on the exit status, when rows failed
  }
  full=$(peak_kib "$work/census.csv")
  tenth=$(peak_kib "$work/tenth.csv")
  echo "| orvane-calc batch, all cores: peak resident memory, $rows rows" \
    "| $(awk -v k="$full" 'BEGIN { printf "%.1f MiB", k / 1024 }')" \
    "| $(awk -v k="$tenth" 'BEGIN { printf "%.1f MiB", k / 1024 }') at $((rows / 10)) rows" \
    "| $(ratio "$full" "$tenth") | ≤ 64 MiB and flat (≤ 1.10): $(meets "$full <= 65536 && $full <= 1.1 * $tenth") |"
else
  echo "batch_rows: peak memory skipped, no /usr/bin/time (Debian: time)"
fi

if [[ -x /usr/bin/time ]]; then
  # Rows of 100,000 columns: each row longer than a stretch of the parallel
  # reading, and a reader's field table in every thread.
  awk 'BEGIN {
    n = 100000
    printf "event,years"; for (i = 2; i < n; i++) printf ",c%d", i; printf "\n"
    for (r = 0; r < 100; r++) {
      printf "01/05/2000,3"; for (i = 2; i < n; i++) printf ",x"; printf "\n"
    }
  }' >"$work/wide.csv"
  /usr/bin/time -f %M -o "$work/rss" "$calc" batch birth --jobs 16 --input "$work/wide.csv" \
    >/dev/null 2>&1 || true
  wide=$(tail -n 1 "$work/rss")
  echo "| orvane-calc batch --jobs 16: peak resident memory, 100 rows of 100000 columns" \
    "| $(awk -v k="$wide" 'BEGIN { printf "%.1f MiB", k / 1024 }') | – | – | ≤ 64 MiB: $(meets "$wide <= 65536") |"
fi

# One record of 16 MiB of doubled quotes (just under the limit): the
# parallel reading reads it once, as one thread does.
awk 'BEGIN {
  print "name,event"
  q = "\"\""; for (i = 0; i < 23; i++) q = q q  # 2 × 2^23 bytes
  printf "\"%s\",01/05/2000\nb,01/06/2000\n", substr(q, 1, 16777200)
}' >"$work/quotes.csv"
for ((round = 0; round < runs; round++)); do
  keep quotes_one "$(ns "$calc" batch birth --jobs 1 --input "$work/quotes.csv")"
  keep quotes_eight "$(ns "$calc" batch birth --jobs 8 --input "$work/quotes.csv")"
done
x=$(awk -v a="${best[quotes_eight]}" -v b="${best[quotes_one]}" 'BEGIN { printf "%.2f", a / b }')
echo "| orvane-calc batch --jobs 8, one record of 16 MiB of doubled quotes" \
  "| $(seconds "${best[quotes_eight]}") | $(seconds "${best[quotes_one]}"), --jobs 1 | $x" \
  "| ≤ 2 × --jobs 1: $(meets "$x <= 2") |"

if "$python" -c 'import dateutil' 2>/dev/null; then
  peer_ns=$(ns "$python" "$root/bench/batch_peer.py" "$work/peer.csv")
  peer=$(rate "$peer_rows" "$peer_ns")
  one_rate=$(rate "$rows" "${best[one]}")
  echo "| Peer: Python csv with dateutil.relativedelta, the same rows ($peer_rows)" \
    "| $(speed "$peer") ($(seconds "$peer_ns")) | – | one core $(ratio "$one_rate" "$peer") × the peer | – |"
else
  echo "batch_rows: peer skipped, $python has no dateutil (Debian: python3-dateutil)"
fi
