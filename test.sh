#!/bin/sh
# Runs every check of Strellix on a fresh Debian 12 machine or a developer's: installs what is
# missing (as root; tools/packages.txt lists it), then builds and tests every configuration. The
# steps are those of tools/steps.txt, run by tools/run-steps.sh: two at a time, longest first, each
# into a log of its own (build/test-logs/ID.log) and under a time limit; each step's output is
# printed whole, in the order of the table, once it has ended, with its time and the CPU time it
# used; the last line counts the steps and gives the time of the whole run. Exits non-zero if a
# step failed, was not run, was killed, ran past its limit or vanished.
#   STRELLIX_STEPS=FILE: the steps of another table, in the format of tools/steps.txt (fewer, say)
#   STRELLIX_STEP_TIME_LIMIT=SECONDS: the time limit of each step (default 1200)
set -u
cd "$(dirname "$0")" || exit 1
# shellcheck source=tools/steps-lib.sh
. tools/steps-lib.sh
started=$(date +%s)

# The package lists are refreshed once for every group (the i386 architecture that later-steps
# needs is added first), so the later packages install straight after the first, while the first
# steps run: the packages step of the table.
echo "=== packages"
tools/ensure-packages.sh --update-lists build first-steps later-steps &&
  tools/ensure-packages.sh --lists-updated build first-steps || exit 1
echo "=== packages of the first steps: ready in $(duration $(($(date +%s) - started)))"
exec tools/run-steps.sh --started "$started" "${STRELLIX_STEPS:-tools/steps.txt}"
