# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# Sourced: installs the page tests' own packages (puppeteer-core, as pinned
# in package-lock.json) into web/tests/node_modules/ with npm, once per lock.
orvane_web_test_packages() {
  local tests=$1
  if ! command -v npm >/dev/null; then
    local sudo=()
    ((EUID == 0)) || sudo=(sudo)
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends npm >/dev/null
  fi
  if ! cmp -s "$tests/package-lock.json" "$tests/node_modules/.orvane-lock" 2>/dev/null; then
    (cd "$tests" && npm ci --no-audit --no-fund --loglevel=error >&2)
    cp "$tests/package-lock.json" "$tests/node_modules/.orvane-lock"
  fi
}
