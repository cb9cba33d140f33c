#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# The bash completion of orvane-calc, asked as bash asks it: the words of a
# command line so far, and what it offers for the last one.
set -u
source "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/census.csv" "$work/cemetery.csv"
# Operands complete to the files of the current folder; offers sort as C.
cd "$work" || exit 1
export LC_ALL=C
failures=0

# offers "WORDS..." -- EXPECTED...: COMP_WORDS as given, the last one being
# completed; the offers sorted and joined by blanks.
offers() {
  local words=()
  while [[ $1 != -- ]]; do
    words+=("$1")
    shift
  done
  shift
  local want="$*"
  COMP_WORDS=("${words[@]}")
  COMP_CWORD=$((${#words[@]} - 1))
  COMPREPLY=()
  _orvane_calc
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' ')
  if [[ $got != "$want" ]]; then
    echo "FAIL: completing [${words[*]}]: [$got], want [$want]"
    failures=$((failures + 1))
  fi
}

[[ $(complete -p orvane-calc) == "complete -F _orvane_calc orvane-calc" ]] ||
  { echo "FAIL: not registered for orvane-calc"; failures=$((failures + 1)); }
# The single form takes no file.
offers orvane-calc "" -- age batch birth event gedcom
offers orvane-calc g -- gedcom
offers orvane-calc gedcom --a -- --annotate
offers orvane-calc gedcom "" -- cemetery.csv census.csv
offers orvane-calc gedcom --output r.csv ce -- cemetery.csv census.csv
offers orvane-calc b -- batch birth
offers orvane-calc age --b -- --birth
offers orvane-calc age --d -- --date-separator --days
offers orvane-calc batch --i -- --input
offers orvane-calc batch "" -- age birth cemetery.csv census.csv event
offers orvane-calc batch birth cen -- census.csv
offers orvane-calc batch --output "$work/cem" -- "$work/cemetery.csv"
offers orvane-calc batch --input = "$work/cen" -- "$work/census.csv"
# ";" is offered quoted, whether the word so far is bare or quoted.
offers orvane-calc batch --delimiter t -- tab
offers orvane-calc batch --delimiter "" -- , '\;' tab
offers orvane-calc gedcom --delimiter ";" -- '\;'
offers orvane-calc gedcom --delimiter '\;' -- '\;'
offers orvane-calc batch --delimiter = "';" -- '\;'
offers orvane-calc batch --column ye -- years=
offers orvane-calc age --birth "" --
exit $((failures > 0))
