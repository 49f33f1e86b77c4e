#!/usr/bin/env bash
# Installs the Debian packages of the given groups (tools/packages.txt) that are missing.
# As root it installs them with apt-get; otherwise it names what is missing and fails: no
# configuration is ever skipped in silence. A package named NAME:i386 (wine's 32-bit loader) needs
# the i386 architecture, which is added first when it is missing.
# usage: ensure-packages.sh [--lists-updated] GROUP...
#          installs the missing packages of the groups; --lists-updated: an --update-lists of this
#          run has just refreshed the package lists, so apt-get update is not run again
#        ensure-packages.sh --update-lists GROUP...
#          as root, when a package of the groups is missing: adds the architectures that they need
#          and refreshes the package lists once, for every later call of the run
set -euo pipefail
here=$(dirname "$0")
table=$here/packages.txt

mode=install
case "${1:-}" in
  --lists-updated | --update-lists)
    mode=${1#--}
    shift
    ;;
esac
if [[ $# -eq 0 ]]; then
  echo "usage: ensure-packages.sh [--lists-updated | --update-lists] GROUP..." >&2
  exit 2
fi

# The packages of one group, one a line: every "GROUP:" line of the table, comments left out.
group_packages() {
  local names
  names=$(sed -e 's/#.*//' -n -e "s/^$1:\(.*\)/\1/p" "$table")
  if [[ -z "${names//[[:space:]]/}" ]]; then
    echo "ensure-packages.sh: no group '$1' in $table" >&2
    return 1
  fi
  tr -s '[:space:]' '\n' <<<"$names" | sed '/^$/d'
}
wanted=()
for group in "$@"; do
  names=$(group_packages "$group") || exit 2
  mapfile -t -O "${#wanted[@]}" wanted <<<"$names"
done

# The wanted packages that are not installed, from one dpkg-query of everything installed (one
# call per package took seconds on a busy machine). A name without an architecture is this
# machine's own package, or an architecture-independent one: with libgtest-dev and
# libgtest-dev:i386 both there, the bare name would match both.
native=$(dpkg --print-architecture)
mapfile -t missing < <(
  dpkg-query -W -f='${Package}:${Architecture} ${Status}\n' |
    awk -v native="$native" -v wanted="${wanted[*]}" '
      $2 " " $3 " " $4 == "install ok installed" { present[$1] = 1 }
      END {
        n = split(wanted, names, " ")
        for (i = 1; i <= n; i++) {
          name = names[i]
          if (name ~ /:/) { if (!(name in present)) print name }
          else if (!((name ":" native) in present) && !((name ":all") in present)) print name
        }
      }'
)
[[ ${#missing[@]} -eq 0 ]] && exit 0

add_i386=false
for package in "${missing[@]}"; do
  if [[ "$package" == *:i386 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    add_i386=true
  fi
done

if [[ $(id -u) -ne 0 ]]; then
  # Naming what is missing is the install call's work; the lists are not ours to refresh.
  [[ $mode == update-lists ]] && exit 0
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
export DEBIAN_FRONTEND=noninteractive
# A new architecture has no lists yet, whoever refreshed them before.
if [[ $mode != lists-updated ]] || $add_i386; then
  echo "refreshing the package lists"
  apt-get update -q >/dev/null
fi
[[ $mode == update-lists ]] && exit 0
echo "installing: ${missing[*]}"
apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
