#!/usr/bin/env bash
# Installs the Debian packages that the given commands need, when they are missing.
# As root it installs them with apt-get; otherwise it names what is missing and fails: no
# configuration is ever skipped in silence. A package named NAME:i386 (wine's 32-bit loader) needs
# the i386 architecture, which is added first when it is missing.
# usage: ensure-packages.sh PACKAGE...
set -euo pipefail

# A name without an architecture is this machine's own package, or an architecture-independent
# one: with libgtest-dev and libgtest-dev:i386 both there, the bare name would match both.
native=$(dpkg --print-architecture)
installed() {
  local status
  if [[ "$1" != *:* ]] && status=$(dpkg-query -W -f='${Status}' "$1:$native" 2>/dev/null); then
    [[ "$status" == "install ok installed" ]]
    return
  fi
  status=$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]]
}

missing=()
for package in "$@"; do
  installed "$package" || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

add_i386=false
for package in "${missing[@]}"; do
  if [[ "$package" == *:i386 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    add_i386=true
  fi
done

if [[ $(id -u) -ne 0 ]]; then
  echo "missing Debian packages: ${missing[*]}" >&2
  if $add_i386; then
    echo "add the i386 architecture with: sudo dpkg --add-architecture i386" >&2
  fi
  echo "install them with: sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
if $add_i386; then
  echo "adding the i386 architecture (for ${missing[*]})"
  dpkg --add-architecture i386
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q >/dev/null
apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
