#!/bin/sh
# Runs one step of the table that tools/run-steps.sh wrote into LOGS/steps: its output goes into
# LOGS/ID.log, and its result into LOGS/ID.result (tools/steps-lib.sh), with the seconds it took
# and the CPU seconds (user and system) of every process it started. The step runs under
# `timeout`, in a process group of its own: past STRELLIX_STEP_TIME_LIMIT seconds (default 1200)
# the whole group (builds, ctest, wine, qemu) is sent TERM, then KILL 10 s later.
# usage: tools/run-step.sh LOGS ID
set -u
here=$(dirname "$0")
# shellcheck source=tools/steps-lib.sh
. "$here/steps-lib.sh"
logs=$1 id=$2
limit=${STRELLIX_STEP_TIME_LIMIT:-1200}
log=$logs/$id.log
begun=$(date +%s)

# field N: field N of this step's line, ID|NEEDS|AFTER|SECONDS|NAME|COMMAND.
line=$(grep "^$id|" "$logs/steps")
field() { printf '%s\n' "$line" | cut -d'|' -f"$1"; }

for need in $(field 2 | tr ',' ' '); do
  [ "$need" = - ] && continue
  if ! read_result "$logs" "$need" || [ "$status" -ne 0 ]; then
    need_name=$(grep "^$need|" "$logs/steps" | cut -d'|' -f5)
    echo "not run: it needs \"$need_name\", which did not pass" >"$log"
    write_result "$logs" "$id" 1 0 0 not-run
    exit 1
  fi
done

# The step sees the environment that the run was given, not the scheduling make's own.
unset MAKEFLAGS MFLAGS MAKELEVEL
# timeout leads the step's process group, whose id LOGS/ID.group keeps: when this script is
# interrupted (INT, TERM, HUP: the terminal's group, which the step left, or make stopping), or
# killed (run-steps.sh then stops the group), the step does not outlive it.
times >"$logs/$id.times-before"
timeout --verbose --kill-after=10 "$limit" sh -c "$(field 6-)" </dev/null >"$log" 2>&1 &
group=$!
echo "$group" >"$logs/$id.group"
trap 'stop_group "$group"; exit 130' INT TERM HUP
wait "$group"
status=$?
trap - INT TERM HUP
times >"$logs/$id.times-after"
seconds=$(($(date +%s) - begun))
# timeout ends with 124 when TERM stopped the command, and 137 when KILL had to follow.
end='exit'
if { [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; } && [ "$seconds" -ge "$limit" ]; then
  end=timeout
elif [ "$status" -gt 128 ]; then
  end=signal
fi
write_result "$logs" "$id" "$status" "$seconds" \
  "$(cpu_seconds "$logs/$id.times-before" "$logs/$id.times-after")" "$end"
exit "$status"
