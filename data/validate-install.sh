#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# Installs a configured build into a temporary prefix and checks the desktop
# data there as the desktop's own tools read it:
#
#   data/validate-install.sh BUILD_DIR
#
# desktop-file-validate for the desktop entry, appstreamcli for the AppStream
# metadata (offline), man with its warnings for the manual page, and the icon
# in every size the desktop entry may ask for. Exits non-zero when anything
# fails; any complaint of a checker counts as a failure.
set -uo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$1
id=org.orvane.Orvane

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# Runs a checker; it passes when it exits 0 and says nothing at all.
check() {
  local what=$1
  shift
  local said
  if said=$("$@" 2>&1) && [[ -z $said ]]; then
    pass "$what"
  else
    fail "$what"
    [[ -n $said ]] && printf '%s\n' "$said" >&2
  fi
}

# A folder that holds something before the install, and one that is empty:
# the uninstall must leave both.
mkdir -p "$prefix/share/man" "$prefix/share/doc/other"
touch "$prefix/share/doc/other/README"
if ! said=$(cmake --install "$build" --prefix "$prefix" 2>&1); then
  printf '%s\n' "$said" >&2
  echo "FAIL: cmake --install $build" >&2
  exit 1
fi

share=$prefix/share
for tool in desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
completion=$share/bash-completion/completions/orvane-calc
for file in "$desktop" "$metainfo" "$share/man/man1/orvane.1" "$share/man/man1/orvane-calc.1" \
  "$completion" "$share/icons/hicolor/scalable/apps/$id.svg" "$share/doc/orvane/README.md" \
  "$share/doc/orvane/NEWS" "$share/doc/orvane/LICENSE" "$share/doc/orvane/examples/family.ged"; do
  [[ -f $file ]] || fail "not installed: ${file#"$prefix"/}"
done

[[ -f $desktop ]] && check "desktop entry" desktop-file-validate "$desktop"

# Every file type the entry opens is one the shared MIME database knows (with
# the .ged glob for family trees), so that the file manager offers Orvane
# for it; the database itself comes with shared-mime-info, and where it
# lacks the GEDCOM type the installation brings its definition.
globs=/usr/share/mime/globs2
own_mime=$share/mime/packages/$id.xml
if [[ -f $desktop && -f $globs ]]; then
  types=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' ' ')
  [[ $types == *application/x-gedcom* ]] || fail "the desktop entry opens no GEDCOM file"
  grep -q ':application/x-gedcom:\*\.ged$' "$globs" ||
    grep -q '<glob pattern="\*\.ged"/>' "$own_mime" 2>/dev/null ||
    fail "neither the MIME database nor the installation defines *.ged"
  for type in $types; do
    grep -q ":$type:" "$globs" || fail "the MIME database knows no $type"
  done
  pass "the desktop entry's file types: $types"
fi

# appstreamcli says how the validation went even when nothing is wrong, so
# its exit status decides; --strict fails it on every issue above the
# pedantic ones.
if [[ -f $metainfo ]]; then
  if said=$(appstreamcli validate --no-net --strict --no-color "$metainfo" 2>&1); then
    pass "AppStream metadata"
  else
    fail "AppStream metadata"
    printf '%s\n' "$said" >&2
  fi
fi

for page in orvane orvane-calc; do
  manpage=$share/man/man1/$page.1
  [[ -f $manpage ]] &&
    check "manual page $page(1)" bash -c 'MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null' _ "$manpage"
done
[[ -f $completion ]] && check "bash completion" bash -n "$completion"

# One version everywhere: what the programs say is what the manual pages and
# the AppStream release say.
version=$("$prefix/bin/orvane-calc" --version | sed -n '1s/^orvane-calc (Orvane) //p')
[[ -n $version && $("$prefix/bin/orvane" --version | head -1) == "orvane (Orvane) $version" ]] ||
  fail "the two programs' versions differ"
for page in orvane orvane-calc; do
  grep -q "^\.TH .* \"Orvane $version\" " "$share/man/man1/$page.1" ||
    fail "$page(1) does not say version $version"
done
grep -q "<release version=\"$version\"" "$metainfo" || fail "the AppStream release is not $version"
[[ -n $version ]] && pass "version $version in both programs, the manual pages and AppStream"

# The part of the file windows, in the program's private library folder:
# every name of the program's code it calls is one the installed program
# exports, and the installed program opens a tree through it (under Xvfb,
# its report read as the build's tests read it).
parts=$(find "$prefix" -name 'orvane-files.*' -path '*/lib*/orvane/*' | tr '\n' ' ')
part=${parts%% *}
if [[ -z $part || $parts != "$part " ]]; then
  fail "not installed once in lib/.../orvane: the part orvane-files ($parts)"
else
  pass "the part ${part#"$prefix"/}"
  needed=$(nm -D --undefined-only "$part" | awk '$2 ~ /orvane/ { print $2 }' | sort)
  exported=$(nm -D --defined-only "$prefix/bin/orvane" | awk '{ print $3 }' | sort)
  missing=$(comm -23 <(printf '%s\n' "$needed") <(printf '%s\n' "$exported") | sed '/^$/d')
  [[ -z $missing ]] || fail "the installed program does not export what its part calls: $missing"
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  said=$(bash "$here/../desktop/tests/tree_window_xvfb.sh" "$prefix/bin/orvane" \
    "$prefix/bin/orvane-calc" "$share/doc/orvane/examples/family.ged" 2>&1)
  case $? in
    0) pass "the installed program opens a tree through its part" ;;
    77) echo "skipped: the installed program on a tree ($said)" ;;
    *) fail "the installed program on a tree"; printf '%s\n' "$said" >&2 ;;
  esac
fi

# Each PNG is a PNG of its size: the width and height of its header.
for size in 16 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x${size}/apps/$id.png
  if [[ ! -f $png ]]; then
    fail "not installed: ${png#"$prefix"/}"
    continue
  fi
  header=$(od -An -tx1 -j0 -N24 "$png" | tr -d ' \n')
  expected=$(printf '89504e470d0a1a0a0000000d49484452%08x%08x' "$size" "$size")
  if [[ $header == "$expected" ]]; then
    pass "icon ${size}x${size}"
  else
    fail "icon ${size}x${size} is no PNG of that size"
  fi
done

# The uninstall removes every file and every folder the install made, and
# nothing that was there before.
if ! said=$(cmake --build "$build" --target uninstall 2>&1); then
  printf '%s\n' "$said" >&2
  fail "the uninstall target"
fi
left=$(cd "$prefix" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')
expected="./share ./share/doc ./share/doc/other ./share/doc/other/README ./share/man "
if [[ $left == "$expected" ]]; then
  pass "uninstall leaves the prefix as it was"
else
  fail "after the uninstall the prefix holds: $left (expected: $expected)"
fi

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
