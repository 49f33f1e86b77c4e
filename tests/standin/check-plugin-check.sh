#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# strellix-host --check, one case a run, on a host copied into a folder of its own beside the built
# plug-in (as in the release archive), so "beside this host" is known here. Paths and digests
# differ from run to run: each case requires the report's lines that it is about, exactly, and the
# verdict as the last line; standard error stays empty. One CASE per test, from the table below,
# which CMake reads (--cases).
# On Windows (a LIBRARY named *.dll) the host runs under EMULATOR... (wine32), which sees this
# system's folders on drive Z:; the version resource is read there and nowhere else.
# usage: check-plugin-check.sh CASE VERSION LIBRARY MISBEHAVING NO-TALK HOST EMULATOR...
#        check-plugin-check.sh --cases
set -u
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
cases='
beside          no PATH: the plug-in beside the host works (status 0), its size and SHA-256 are
                those of the file, and it is said to be the one beside the host
cyrillic        a copy in a folder named in Cyrillic letters, given as the folder: status 0, the
                path shown whole, the same bytes as beside the host
misbehaving     the test plug-in that answers otherwise: status 6, the first line that differs
not-a-library   a text file under the name of the plug-in: status 3, with the words of the loader
missing         no file there: status 3
control-byte    a missing file whose name holds an ESC: status 3, the name shown with \x1b
no-talk         a library without the entry point: status 3
'
if [ "${1-}" = --cases ]; then
  case_names "$cases"
  exit 0
fi
case=$1 version=$2 library=$3 misbehaving=$4 notalk=$5 host=$6
shift 6
fail_context=$case
is_case "$cases" "$case" || fail_now "no such case"
scratch_folder
work=$scratch
file=$(basename "$library")
mkdir "$work/host" "$work/plugins"
cp "$host" "$work/host/"
cp "$library" "$work/host/$file"

case $file in
  *.dll) windows=yes ;;
  *) windows=no ;;
esac
# A path under $work as the host shows it: Z: and backslashes on Windows.
shown() {
  if [ "$windows" = yes ]; then
    printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"
  else
    printf '%s' "$1"
  fi
}
# The lines of the report about the file at PATH whose bytes are those of FILE. Windows paths go
# through printf '%s', never echo, which would read their backslashes as escapes.
file_lines() {
  printf 'Checking %s\n' "$(shown "$1")"
  printf '  size:      %s bytes\n' "$(wc -c <"$2" | tr -d ' ')"
  printf '  SHA-256:   %s\n' "$(sha256sum "$2" | cut -d' ' -f1)"
}
safe="Safe to restart the bots: this plug-in works as Strellix $version does."
beside="$(shown "$work/host/$file")"

target=plugins/$file  # the argument of --check, relative to the current folder ($work)
path=$work/$target
want_lines=$work/want
case $case in
  beside)
    target=''
    status=0 verdict=$safe
    { file_lines "$work/host/$file" "$library"
      echo "  bytes:     this is the plug-in beside this host"
      [ "$windows" = yes ] && echo "  version:   $version.0 (this host is $version)"
      echo "  reloading: unloads, loads again and plays the example game the same"
    } >"$want_lines" ;;
  cyrillic)
    mkdir "$work/Плагины"
    cp "$library" "$work/Плагины/$file"
    target=Плагины  # the folder
    status=0 verdict=$safe
    { file_lines "$work/Плагины/$file" "$library"
      printf '  bytes:     the same bytes as the plug-in beside this host, %s\n' "$beside"
    } >"$want_lines" ;;
  misbehaving)
    cp "$misbehaving" "$path"
    status=6
    verdict="Do not restart the bots: this plug-in does not play the example game as Strellix $version does."
    { file_lines "$path" "$misbehaving"
      printf '  bytes:     not the same bytes as the plug-in beside this host, %s\n' "$beside"
      [ "$windows" = yes ] && echo "  version:   none: the file has no version resource (this host is $version)"
      printf '  example:   %s%s\n' 'plays the example game otherwise: line 3 differs: expected ' \
        '"< 1 Report \"DLL plugin connected.\"", got "< 1 Report \"misbehaving plug-in connected\""'
    } >"$want_lines" ;;
  not-a-library)
    echo "Not a library, whatever its name says." >"$path"
    status=3 verdict="Do not restart the bots: the host cannot load this file."
    file_lines "$path" "$path" >"$want_lines" ;;
  missing)
    status=3 verdict="Do not restart the bots: there is no plug-in file to load there."
    printf 'Checking %s\n' "$(shown "$path")" >"$want_lines" ;;
  control-byte)
    target=$(printf 'plugins/\033[31m%s' "$file")
    status=3 verdict="Do not restart the bots: there is no plug-in file to load there."
    printf 'Checking %s\n' "$(shown "$work/plugins/\x1b[31m$file")" >"$want_lines" ;;
  no-talk)
    cp "$notalk" "$path"
    status=3
    verdict="Do not restart the bots: this file is not a Strellix plug-in (it has no talk entry point)."
    file_lines "$path" "$notalk" >"$want_lines" ;;
esac
cd "$work" || exit 1
"$@" "$work/host/$(basename "$host")" --check ${target:+"$target"} >"$work/out" 2>"$work/err"
got=$?

expect_status "$got" "$status"
[ -s "$work/err" ] && fail "standard error should be empty; it holds: $(cat "$work/err")"
grep -q "$(printf '\033')" "$work/out" && fail "the report holds a raw ESC byte"
last=$(tail -n 1 "$work/out")
[ "$last" = "$verdict" ] || fail "the last line should be the verdict:
  $verdict
it is:
  $last"
while IFS= read -r line; do
  grep -qxF -- "$line" "$work/out" || fail "the report lacks the line: $line"
done <"$want_lines"
case $case in
  not-a-library)
    # The loader's own words follow the path: whatever they are, there are some.
    grep -q "^  loading:   cannot load $(shown "$path" | sed 's/[][\\.*^$]/\\&/g'): ..*" \
      "$work/out" || fail "the report does not give the loader's words for $target" ;;
  no-talk)
    grep -q "^  loading:   .* has no entry point ..*" "$work/out" ||
      fail "the report does not say that the entry point is missing" ;;
  missing)
    grep -q "^  file:      cannot be read: ..*" "$work/out" ||
      fail "the report does not say that the file cannot be read" ;;
esac
if [ "$failures" -ne 0 ]; then
  echo "the report was:"
  cat "$work/out"
fi
finish "--check $case: status $got, $last"
