#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# Runs the built orvane-calc in real locales, compiled by localedef into a
# folder of this test's own (LOCPATH), so that no system locale is needed:
# dates are read and written in the order and with the separator of the
# user's own short date format, for one answer and for a batch. A program
# that cannot open the user's locale (a C library linked in without its
# locale loading, say) falls back to m/d/yy and fails here.
set -u
calc=$1
if ! command -v localedef >/dev/null || [[ ! -e /usr/share/i18n/locales/de_DE ]]; then
  echo "no locale sources (Debian's locales package): skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
for locale in de_DE en_US en_GB; do
  localedef -i "$locale" -f UTF-8 "$work/$locale.UTF-8" 2>/dev/null
  [[ -e $work/$locale.UTF-8/LC_TIME ]] || { echo "localedef made no $locale"; exit 1; }
done

# LOCALE|ARGUMENTS|STATUS|OUTPUT (standard output and error together)
cases=(
  "de_DE|age --birth 15.03.1950 --event 15.03.1990|0|Years 40 Months 0 Days 0"
  "de_DE|age --birth 03/15/1950 --event 15.03.1990|1|'03/15/1950' is not a valid date."
  "de_DE|birth --event 15.03.1990 --years 40|0|Abt 15 March 1950"
  "en_GB|age --birth 15/03/1950 --event 15/03/1990|0|Years 40 Months 0 Days 0"
  "en_US|age --birth 03/15/1950 --event 03/15/1990|0|Years 40 Months 0 Days 0"
  "en_US|age --birth 15/03/1950 --event 03/15/1990|1|'15/03/1950' is not a valid date."
)
for c in "${cases[@]}"; do
  IFS='|' read -r locale args status expected <<<"$c"
  # shellcheck disable=SC2086  # the arguments are words
  out=$(LOCPATH=$work LC_ALL=$locale.UTF-8 "$calc" $args 2>&1)
  got=$?
  [[ $got == "$status" && $out == "$expected" ]] ||
    fail "$locale: orvane-calc $args: status $got, [$out], expected $status, [$expected]"
done

# A batch of a German transcription: the rows read and answered as dd.mm.yyyy.
out=$(printf 'birth,event\n15.03.1950,15.03.1990\n' |
  LOCPATH=$work LC_ALL=de_DE.UTF-8 "$calc" batch age 2>&1)
[[ $out == $'birth,event,answer,error\n15.03.1950,15.03.1990,Years 40 Months 0 Days 0,' ]] ||
  fail "a German batch gave [$out]"

exit $((failures > 0))
