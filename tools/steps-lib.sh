# What tools/run-steps.sh and tools/run-step.sh share (sourced, POSIX sh).
#
# A step's result, LOGS/ID.result, is one line "STATUS SECONDS CPU END", written aside and renamed
# into place, so that it is there whole or not at all. END says how the step ended:
#   exit      its command ended with STATUS (0: passed)
#   signal    its command was killed by signal STATUS - 128
#   timeout   it ran past its time limit and was stopped, with every process it started
#   not-run   a step that it needs did not pass (its log says which)

# write_result LOGS ID STATUS SECONDS CPU END
write_result() {
  printf '%s %s %s %s\n' "$3" "$4" "$5" "$6" >"$1/$2.result.part" &&
    mv -f "$1/$2.result.part" "$1/$2.result"
}

# read_result LOGS ID: sets status, seconds, cpu and end from the step's result, and fails if there
# is none, or none whole (never taken for a pass).
read_result() {
  [ -f "$1/$2.result" ] || return 1
  status='' seconds='' cpu='' end=''
  read -r status seconds cpu end <"$1/$2.result" || return 1
  case "$status$seconds$cpu" in '' | *[!0-9]*) return 1 ;; esac
  case "$end" in exit | signal | timeout | not-run) ;; *) return 1 ;; esac
}

# stop_group GROUP: sends TERM to the process group GROUP, or to its leader while it is not one
# yet (timeout makes its group as it starts).
stop_group() {
  kill -TERM "-$1" 2>/dev/null || kill -TERM "$1" 2>/dev/null
}

# duration SECONDS: "S s", or "M min S s" from a minute on.
duration() {
  if [ "$1" -lt 60 ]; then echo "$1 s"; else echo "$(($1 / 60)) min $(($1 % 60)) s"; fi
}

# cpu_seconds BEFORE AFTER: the CPU seconds between two outputs of `times` (whose second line is
# the user and system time of the finished child processes, as "1m2.345s 0m6.789s", with the
# locale's decimal mark).
cpu_seconds() {
  awk -v b="$(sed -n 2p "$1")" -v a="$(sed -n 2p "$2")" '
    function s(t,  p) { sub(",", ".", t); split(t, p, /[ms]/); return p[1] * 60 + p[2] }
    function total(line,  f) { split(line, f, " "); return s(f[1]) + s(f[2]) }
    BEGIN { printf "%d\n", total(a) - total(b) + 0.5 }'
}

# busy CPU SECONDS: the cores kept busy on average, as "1.23".
busy() {
  awk -v c="$1" -v s="$2" 'BEGIN { printf "%.2f", (s > 0 ? c / s : 0) }'
}
