#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# Builds orvane-calc alone, without the window and without the tests, as a
# plain install would, installs it into a temporary prefix and checks that
# the program, its manual page and the bash completion are there, and
# nothing of the window (not its manual page either):
#
#   data/validate-cli-install.sh BUILD_DIR
set -uo pipefail
if [[ $# -ne 1 ]]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

if ! said=$({ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
                -DORVANE_BUILD_DESKTOP=OFF -DBUILD_TESTING=OFF -DORVANE_WERROR=ON &&
              cmake --build "$build" -j "$(nproc)" &&
              cmake --install "$build" --prefix "$prefix"; } 2>&1); then
  printf '%s\n' "$said" >&2
  echo "FAIL: building and installing without the window" >&2
  exit 1
fi

failures=0
for file in bin/orvane-calc share/man/man1/orvane-calc.1 \
  share/bash-completion/completions/orvane-calc; do
  if [[ -f $prefix/$file ]]; then
    echo "ok: $file"
  else
    echo "FAIL: not installed: $file" >&2
    failures=$((failures + 1))
  fi
done
for file in bin/orvane share/applications share/man/man1/orvane.1 share/metainfo; do
  if [[ -e $prefix/$file ]]; then
    echo "FAIL: installed without the window: $file" >&2
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
