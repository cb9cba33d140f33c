#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# The release's data agree with the one version and the one package list:
# debian/changelog is at the Debian form of CMakeLists.txt's version, which
# sorts before the final version; NEWS has the version's entry; and
# debian/control builds with the packages scripts/install-deps installs
# for building.
#
#   release_metadata_test.sh SOURCE_DIR VERSION DEBIAN_VERSION PROJECT_VERSION
set -uo pipefail
src=$1 version=$2 debversion=$3 project_version=$4
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

top=$(head -1 "$src/debian/changelog")
[[ $top =~ ^orvane\ \(([^\)]*)\)\  ]] || fail "debian/changelog begins with no entry: $top"
[[ ${BASH_REMATCH[1]:-} == "$debversion" ]] ||
  fail "debian/changelog is at ${BASH_REMATCH[1]:-nothing}, the project at $debversion"
if [[ $version != "$project_version" ]]; then
  dpkg --compare-versions "$debversion" lt "$project_version" ||
    fail "$debversion does not sort before $project_version"
fi
grep -q "^Version $version " "$src/NEWS" || fail "NEWS has no entry for version $version"

# Build-Depends without debhelper-compat, versions and build profiles.
control=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' "$src/debian/control" | sed '$d' |
  sed 's/^Build-Depends://' | tr ',' '\n' | sed 's/([^)]*)//; s/<[^>]*>//; s/[[:space:]]//g' |
  grep -v -e '^$' -e '^debhelper-compat$' | LC_ALL=C sort)
installed=$(bash -c 'source "$1"; orvane_packages build' _ "$src/scripts/install-deps" |
  tr ' ' '\n' | LC_ALL=C sort)
[[ -n $installed && $control == "$installed" ]] ||
  fail "debian/control and scripts/install-deps differ:"$'\n'"$(diff <(echo "$control") <(echo "$installed"))"
exit $((failures > 0))
