#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# scripts/spdx-headers on a small tree of sources of every kind: each file
# gets the two lines in its language's comment, after a first line that
# must stay first; a file that has them is left alone; a second run changes
# nothing; --check passes afterwards and fails before; a file of an unknown
# kind is an error.
#
#   spdx_headers_test.sh SOURCE_DIR
set -uo pipefail
script=$1/scripts/spdx-headers
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
L="SPDX-License-Identifier: GPL-3.0-or-later"
C="Copyright (C) 2026 Orvane developers"

# name|contents before|contents after (\n for line ends)
cases=$(cat <<'CASES'
a.cpp|int x;\n|// @L@\n// @C@\nint x;\n
b.h|#pragma once\n|// @L@\n// @C@\n#pragma once\n
run|#!/usr/bin/env bash\necho hi\n|#!/usr/bin/env bash\n# @L@\n# @C@\necho hi\n
CMakeLists.txt|project(x)\n|# @L@\n# @C@\nproject(x)\n
page.html|<!DOCTYPE html>\n<html></html>\n|<!DOCTYPE html>\n<!-- @L@ -->\n<!-- @C@ -->\n<html></html>\n
m.xml.in|<?xml version="1.0"?>\n<c/>\n|<?xml version="1.0"?>\n<!-- @L@ -->\n<!-- @C@ -->\n<c/>\n
s.css|p {}\n|/* @L@ */\n/* @C@ */\np {}\n
w.mjs|#!/usr/bin/env node\nlet a;\n|#!/usr/bin/env node\n// @L@\n// @C@\nlet a;\n
t.py|print(1)\n|# @L@\n# @C@\nprint(1)\n
x.1.in|.TH X 1\n|.\" @L@\n.\" @C@\n.TH X 1\n
crlf.sh|echo a\r\necho b\r\n|# @L@\r\n# @C@\r\necho a\r\necho b\r\n
half.cpp|// @L@\nint y;\n|// @L@\n// @C@\nint y;\n
only-c.cpp|// @C@\nint w;\n|// @L@\n// @C@\nint w;\n
done.cpp|// @L@\n// @C@\nint z;\n|// @L@\n// @C@\nint z;\n
notes.md|no header\n|no header\n
CASES
)
# @L@ and @C@ stand for the two lines.
expand() { local s=${1//@L@/$L}; s=${s//@C@/$C}; printf '%b' "$s"; }
while IFS='|' read -r name before _; do
  expand "$before" >"$tree/$name"
done <<<"$cases"

"$script" --root "$tree" --check >/dev/null 2>&1 && fail "--check passes on files without the lines"
"$script" --root "$tree" >/dev/null || fail "the script failed"
while IFS='|' read -r name _ after; do
  [[ $(cat "$tree/$name"; echo .) == "$(expand "$after"; echo .)" ]] ||
    fail "$name: [$(cat -A "$tree/$name")]"
done <<<"$cases"

sums=$(cd "$tree" && sha256sum -- * | sort)
said=$("$script" --root "$tree")
[[ -z $said && $(cd "$tree" && sha256sum -- * | sort) == "$sums" ]] || fail "a second run changed: $said"
"$script" --root "$tree" --check || fail "--check fails after the run"

printf 'x\n' >"$tree/strange.foo"
err=$("$script" --root "$tree" --check 2>&1) && fail "--check passes with a file of unknown kind"
[[ $err == *"strange.foo: no known kind of source"* ]] || fail "the unknown file is not named: $err"
exit $((failures > 0))
