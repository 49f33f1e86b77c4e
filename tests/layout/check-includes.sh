#!/bin/sh
# Who may include whom, read from every #include of the source tree. The library (base/, plugin/,
# protocol/, rules/) includes nothing of the host side. The host kit (hostkit/) includes nothing of
# the stand-in program (standin/), of what the tests share (testkit/) or of the tests, fuzz targets
# and benchmarks; testkit/ nothing of the program; the program nothing of testkit/. Host-side code
# (hostkit/, standin/, testkit/, fuzz/, bench/ and the tests other than the library's unit tests in
# tests/base, tests/plugin and tests/rules) never includes the library's headers: it writes every
# record as bytes at the host's positions, so a layout mistake in the library cannot hide behind a
# shared struct. fuzz/ and bench/ include nothing under tests/, and the MSVC-built host
# (tests/msvc-host/) nothing of this project at all: it is written as the real host is.
# An include is read from the root (the include folder of every target), and one that climbs
# ("../standin/World.h" in hostkit/) from the including file's folder: it counts as standin/World.h.
# usage: check-includes.sh SOURCE_DIR
set -u
root=$1
cd "$root" || exit 1
# Every folder of a rule must be there: a folder moved or renamed fails here, not by passing.
files=$(find base plugin protocol rules hostkit standin testkit fuzz bench tests -type f \
  \( -name '*.h' -o -name '*.cpp' -o -name '*.c' -o -name '*.inc' \)) || exit 1
files=$(printf '%s\n' "$files" | sort)

# shellcheck disable=SC2086 # one file name a word: the tree's names have no blanks
awk '
function rule(file) {  # the folders that `file` may not include, then "|" and why; "" for none
  library = "base plugin protocol rules"
  if (file ~ /^(base|plugin|protocol|rules)\//)
    return "hostkit standin testkit fuzz bench tests|the library includes nothing of the host side"
  if (file ~ /^hostkit\//)
    return "standin testkit fuzz bench tests " library "|the host kit stands on nothing but itself"
  if (file ~ /^standin\//)
    return "testkit fuzz bench tests " library "|the program stands on the kit alone"
  if (file ~ /^testkit\//)
    return "standin fuzz bench tests " library "|testkit stands on the kit, never on the program"
  if (file ~ /^(fuzz|bench)\//)
    return "tests " library "|fuzz targets and benchmarks stand on the kits, never on tests/"
  if (file ~ /^tests\/(base|plugin|rules)\//) return ""  # unit tests link the library directly
  if (file ~ /^tests\/msvc-host\//)
    return library " hostkit standin testkit fuzz bench tests examples tools release cmake docs" \
      "|the MSVC-built host is written on its own, as the real host is"
  if (file ~ /^tests\//)
    return library "|host-side tests reach the library only as the host does, through talk"
  return ""
}
function top(file, path,   n, i, parts, out, k) {  # the first folder of the path from the root
  if (path !~ /(^|\/)\.\.?\//) { split(path, parts, "/"); return parts[1] }
  sub(/[^\/]*$/, "", file)
  n = split(file path, parts, "/")
  k = 0
  for (i = 1; i <= n; i++) {
    if (parts[i] == "" || parts[i] == ".") continue
    if (parts[i] == "..") { if (k > 0) k--; else return ".." } else out[++k] = parts[i]
  }
  return k > 1 ? out[1] : ""
}
FNR == 1 { split(rule(FILENAME), r, "|"); nf = split(r[1], forbid, " "); why = r[2] }
nf > 0 && /^[ \t]*#[ \t]*include[ \t]*[<"][^">]+[">]/ {
  path = $0
  sub(/^[^<"]*[<"]/, "", path)
  sub(/[">].*$/, "", path)
  seen++
  folder = top(FILENAME, path)
  for (i = 1; i <= nf; i++) {
    if (folder != forbid[i]) continue
    print "FAIL: " FILENAME ":" FNR " includes " path ": no " folder "/ there: " why
    failed = 1
  }
}
END {
  if (seen == 0) { print "FAIL: no #include read"; exit 1 }
  if (!failed) print "ok: " seen " includes read, each allowed where it stands"
  exit failed
}' $files
