#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# The release is rebuilt from its source to the byte: the commit of SOURCE's HEAD is fetched into a
# fresh repository in WORK (a folder of its own, built at another time than the first build),
# configured with the same preset (tests off: they add no file to the archive), built and packed,
# and its zip and .sha256 file must equal ZIP and ZIP.sha256 byte for byte. On a difference it
# names the entries that differ. A first build from a working tree with uncommitted changes differs
# by design; it says so.
# usage: check-reproducible.sh GIT CMAKE CPACK SOURCE WORK ZIP
set -eu
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
git=$1 cmake=$2 cpack=$3 source=$4 work=$5 zip=$6
step() {  # step LOG COMMAND...: runs it quietly, shows the log's end if it fails
  log=$1
  shift
  "$@" >"$work/$log" 2>&1 || { tail -n 30 "$work/$log"; fail_now "$* failed (log: $work/$log)"; }
}

[ -f "$zip" ] || fail_now "no archive $zip (make it with the package step)"
[ -f "$zip.sha256" ] || fail_now "no checksum file $zip.sha256 beside the archive"
rm -rf "$work"
mkdir -p "$work"
commit=$("$git" -C "$source" rev-parse HEAD)
clone=$work/source
step git.log "$git" -c init.defaultBranch=rebuild init -q "$clone"
step git.log "$git" -C "$clone" fetch -q "$source" "$commit"
step git.log "$git" -C "$clone" -c advice.detachedHead=false checkout -q --detach FETCH_HEAD
cd "$clone"
step configure.log "$cmake" --preset windows-x86 -DSTRELLIX_TESTS=OFF
step build.log "$cmake" --build --preset windows-x86
step package.log "$cpack" --preset release
second=$clone/build/windows-x86/$(basename "$zip")

if cmp -s "$zip" "$second" && cmp -s "$zip.sha256" "$second.sha256"; then
  finish "the archive rebuilt from commit $commit in $clone is the same, byte for byte" \
    "($(sha256sum "$zip" | cut -d' ' -f1))"
fi
fail "the archive rebuilt from commit $commit differs from $zip"
cmp "$zip" "$second" || true
unzip -Zv "$zip" >"$work/first.list" 2>&1 || true
unzip -Zv "$second" >"$work/second.list" 2>&1 || true
diff "$work/first.list" "$work/second.list" | head -n 40 || true
mkdir "$work/first" "$work/second"
unzip -q "$zip" -d "$work/first" && unzip -q "$second" -d "$work/second" &&
  diff -r "$work/first" "$work/second" || true
if [ -n "$("$git" -C "$source" status --porcelain --untracked-files=no)" ]; then
  echo "note: $source has uncommitted changes, which the rebuild from the commit does not have"
fi
exit 1
