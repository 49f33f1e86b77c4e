#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# The changelog's newest release is the project's version: its first heading of a release,
# "## [MAJOR.MINOR.PATCH] - YYYY-MM-DD" (Keep a Changelog; an "## [Unreleased]" heading above it is
# no release), names VERSION. A version raised without its entry, or an entry written for a
# version that CMakeLists.txt does not build, fails.
# usage: check-changelog.sh CHANGELOG VERSION
set -u
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
changelog=$1 version=$2
[ -s "$changelog" ] || fail_now "no changelog $changelog"
newest=$(grep -m 1 -E '^## \[[0-9]' "$changelog")
if ! printf '%s\n' "$newest" | grep -qE '^## \[[0-9]+\.[0-9]+\.[0-9]+\] - [0-9]{4}-[0-9]{2}-[0-9]{2}$'; then
  fail_now "$changelog's newest release heading should read" \
    "'## [MAJOR.MINOR.PATCH] - YYYY-MM-DD'; it reads '${newest:-nothing}'"
fi
found=$(printf '%s\n' "$newest" | sed -E 's/^## \[([^]]*)\].*$/\1/')
[ "$found" = "$version" ] ||
  fail_now "$changelog's newest release is $found; the project's version is $version"
finish "$changelog's newest release is $version"
