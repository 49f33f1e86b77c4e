#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# The DLL's version resource carries the project's version, in its fixed part (four 16-bit numbers)
# and in its strings, together with the product name, description and copyright line.
# usage: check-version.sh DLL VERSION PRODUCT DESCRIPTION COPYRIGHT   (VERSION as major.minor.patch)
set -eu
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
dll=$1 version=$2 product=$3 description=$4 copyright=$5
scratch_folder

resource=$scratch/version.res
if ! wrestool -x --raw --type=16 "$dll" >"$resource" || [ ! -s "$resource" ]; then
  fail_now "$dll has no version resource"
fi

# Fixed part: the 32-bit words after the signature 0xFEEF04BD are the structure version, then
# file version (major<<16|minor, patch<<16|build) and product version in the same form.
words=$(od -An -tx4 -v "$resource" | tr -s ' \n' '\n' | grep -v '^$')
fixed=$(printf '%s\n' "$words" | awk '$1 == "feef04bd" {on=1; next} on && ++n >= 2 && n <= 5' |
  tr '\n' ' ')
IFS=. read -r major minor patch <<EOV
$version
EOV
high=$(printf '%04x%04x' "$major" "$minor")
low=$(printf '%04x%04x' "$patch" 0)
[ "$fixed" = "$high $low $high $low " ] ||
  fail "fixed file and product version should be $version.0 twice ($high $low); found: $fixed"

# Strings: each value follows its key, which follows the text-type word 1; padding gives empty lines.
strings=$(iconv -f UTF-16LE -t UTF-8 "$resource" | tr '\0' '\n')
value() {
  printf '%s\n' "$strings" | awk -v key="$(printf '\001')$1" '
    found && NF {print; exit}
    length($0) >= length(key) && substr($0, length($0) - length(key) + 1) == key {found=1}'
}
check() {
  found=$(value "$1")
  [ "$found" = "$2" ] || fail "$1 should be '$2'; found '$found'"
}
check FileVersion "$version"
check ProductVersion "$version"
check ProductName "$product"
check FileDescription "$description"
check LegalCopyright "$copyright"

finish "$dll carries version $version of $product, '$description', '$copyright'"
