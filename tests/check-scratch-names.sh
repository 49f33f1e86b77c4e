#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# No test writes a fixed name into a folder that another run shares: two builds' suites run at the
# same moment (native, asan, coverage and i686-linux run the same tests), and the one that removes
# its file or folder at its end pulls it from under the other. A test writes into a folder of its
# own: testkit/ScratchFolder.h in C++, scratch_folder of tests/lib.sh in the shell tests, or the
# build tree's own folder ${CMAKE_BINARY_DIR}/... given by CMake. Read from the sources of the
# tests, the test kit and the fuzz targets under ROOT (comment lines aside), each of these fails,
# named with its file and line:
#   C++    the system's temporary folder joined with a literal (temp_directory_path() / "name");
#          tmpnam, tempnam or mktemp, whose names another process can take first; a file opened
#          for writing by a literal name (fopen("name", "w"), std::ofstream out("name")), or a
#          path or file variable set to a bare literal name (of the current folder, shared by
#          every test of the tree)
#   shell  a /tmp/ path, $TMPDIR or $HOME; mktemp anywhere but tests/lib.sh, whose scratch_folder
#          makes each run's folder and removes it
#   CMake  a /tmp/ path, $ENV{TMPDIR} or $ENV{HOME}
# usage: check-scratch-names.sh ROOT
set -u
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
root=$1
if ! [ -d "$root/tests" ] || ! [ -d "$root/testkit" ]; then
  fail_now "$root holds no tests/ and testkit/"
fi
cd "$root" || fail_now "cannot enter $root"

found=$(find tests testkit fuzz -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.sh' \
  -o -name '*.cmake' -o -name CMakeLists.txt \) ! -path tests/check-scratch-names.sh |
  LC_ALL=C sort |
  while IFS= read -r file; do
    awk -v file="$file" '
      function report(why) { print file ":" FNR ": " why ": " $0 }
      BEGIN {
        cpp = file ~ /\.(cpp|h)$/
        shell = file ~ /\.sh$/
        library = file == "tests/lib.sh"
      }
      # Comment lines say where things go; only code writes.
      cpp && /^[ \t]*\/\// { next }
      !cpp && /^[ \t]*#/ { next }
      cpp && /temp_directory_path\(\)[ \t]*\/[ \t]*([A-Za-z_:]*path\()?(u8|u|U|L)?"/ {
        report("the temporary folder joined with a fixed name")
      }
      cpp && /(^|[^A-Za-z_])(tmpnam|tempnam|mktemp)[ \t]*\(/ {
        report("a temporary name that another process can take")
      }
      cpp && (/(fopen|freopen)\([ \t]*(u8)?"[^"]*",[ \t]*"[^"]*[wa+]/ ||
              /ofstream[^;(]*[({][ \t]*(u8)?"/ ||
              /[A-Za-z_]*([Pp]ath|[Ff]ile)[A-Za-z_]*[ \t]*=[ \t]*(u8)?"[^"\/]+"/) {
        report("a file written by a fixed name")
      }
      !cpp && /\/tmp\// { report("a fixed path in /tmp") }
      shell && /\$\{?(TMPDIR|HOME)/ { report("a fixed name in a shared folder") }
      shell && !library && /(^|[^A-Za-z_])mktemp([^A-Za-z_]|$)/ {
        report("a scratch name outside tests/lib.sh (scratch_folder)")
      }
      !cpp && !shell && /\$ENV\{(TMPDIR|HOME)\}/ { report("a fixed name in a shared folder") }
    ' "$file"
  done)
[ -z "$found" ] || fail "fixed names in shared folders:
$found"
finish "no test, test kit or fuzz source writes a fixed name into a shared folder"
