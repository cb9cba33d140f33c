#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# The manual of orvane-calc.exe (data/windows-manual.sh): plain ASCII with
# Windows line ends, without the passages that hold on Unix only, which the
# manual page itself keeps; with the Windows forms in their place.
#
#   windows_manual_test.sh SOURCE_DIR CONFIGURED_MANPAGE
set -uo pipefail
src=$1 page=$2
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

windows=$(bash "$src/data/windows-manual.sh" "$page") || fail "windows-manual.sh failed"
unix=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -E ascii --local-file "$page" 2>/dev/null | col -bx)

LC_ALL=C grep -q '[^[:print:][:space:]]' <<<"$windows" && fail "not plain ASCII"
lines=$(grep -c '' <<<"$windows")
crlf=$(grep -c $'\r$' <<<"$windows")
((lines > 100 && crlf == lines)) || fail "$crlf of $lines lines end in CR LF"

# A passage of Unix only, then the Windows text that stands for it (or
# nothing where there is none).
while IFS='|' read -r unix_text windows_text; do
  grep -qF -- "$unix_text" <<<"$unix" || fail "the manual page lacks: $unix_text"
  grep -qF -- "$unix_text" <<<"$windows" && fail "the Windows manual keeps: $unix_text"
  [[ -z $windows_text ]] || grep -qF -- "$windows_text" <<<"$windows" ||
    fail "the Windows manual lacks: $windows_text"
done <<'CASES'
LC_ALL, LC_TIME, LANG|REGIONAL SETTINGS
/dev/null|
symbolic link|
SIGHUP|
locale(7)|README.txt
$ orvane-calc age --birth|> orvane-calc age --birth
$ cat household.csv|> type household.csv
--column years=age \|--column years=age ^
CASES
# What holds everywhere stays.
for text in "--short-date-format" "EXIT STATUS" "GEDCOM" "Abt 26 December 1999"; do
  grep -qF -- "$text" <<<"$windows" || fail "the Windows manual lacks: $text"
done
exit $((failures > 0))
