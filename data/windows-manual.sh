#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# Writes the manual page orvane-calc.1 (as configured in a build folder) as
# the text manual of orvane-calc.exe: read with the register "windows" set,
# which leaves out what holds on Unix only, in plain ASCII (hyphens and
# quotes as typed, no overstriking), with Windows line ends:
#
#   data/windows-manual.sh BUILD/data/orvane-calc.1 > orvane-calc.txt
set -euo pipefail
if [[ $# -ne 1 ]]; then
  echo "usage: $0 MANPAGE" >&2
  exit 2
fi
page=$(mktemp)
trap 'rm -f "$page"' EXIT
{ echo ".nr windows 1"; cat "$1"; } >"$page"
text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -E ascii --local-file "$page" 2>/dev/null | col -bx)
if LC_ALL=C grep -q '[^[:print:][:space:]]' <<<"$text"; then
  echo "$0: the manual is not plain ASCII" >&2
  exit 1
fi
printf '%s\n' "$text" | sed 's/$/\r/'
