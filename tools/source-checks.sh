#!/bin/sh
# The checks of the sources themselves, steps of ./test.sh.
#   format: clang-format over every C++ file; no difference allowed.
#   tidy: clang-tidy over the library's sources and the stand-in host's (protocol/ is headers
#     only, read through the sources that include them), one file per process, two at a time;
#     xargs fails if any of them does (every warning is an error, .clang-tidy). Not
#     run-clang-tidy: it takes only the files of the compile database, and plugin/DllAllocation.cpp,
#     which the Windows build alone compiles, would go unchecked in silence, where clang-tidy
#     checks it with the flags of a neighbouring file.
# usage: tools/source-checks.sh format|tidy
set -eu
cd "$(dirname "$0")/.."
case "${1:-}" in
  format)
    git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format --dry-run --Werror
    ;;
  tidy)
    cmake --preset lint >/dev/null
    git ls-files -z 'base/*.cpp' 'plugin/*.cpp' 'rules/*.cpp' 'hostkit/*.cpp' 'standin/*.cpp' |
      xargs -0 -P 2 -n 1 clang-tidy -p build/lint --quiet
    ;;
  *)
    echo "usage: tools/source-checks.sh format|tidy" >&2
    exit 2
    ;;
esac
