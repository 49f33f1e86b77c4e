# shellcheck shell=sh disable=SC2154 # plugin, notalk and misbehaving: set by the one who sources
# How a golden case starts the host, written once for run-golden.sh, regenerate.sh and to-row.sh,
# which source this file after setting plugin, notalk and misbehaving to the libraries' paths.
# In a case's files @plugin@ stands for the plug-in, @notalk@ for a library without the entry point,
# @misbehaving@ for a test-only plug-in that does on demand what a plug-in must not, and @scenario@
# for the scenario's file name. Without NAME.args (or a row's args line) the host's arguments are
#   --plugin @plugin@ @scenario@
# The host runs in the scenario's folder, so its messages name the scenario file alone, and reads
# the scenario on standard input too (for `-`).

# placeholders fill|unfill SCENARIO FILE: FILE (- for standard input) with each placeholder
# replaced by what it stands for, or each path and SCENARIO, the scenario's file name, by its
# placeholder. Literal text both ways; an empty path is left alone.
placeholders() {
  GOLDEN_PLUGIN=$plugin GOLDEN_NOTALK=$notalk GOLDEN_MISBEHAVING=$misbehaving \
    GOLDEN_SCENARIO=$2 awk -v way="$1" '
    function swap(line, text, by,   at, out) {
      if (text == "") return line
      out = ""
      while ((at = index(line, text)) > 0) {
        out = out substr(line, 1, at - 1) by
        line = substr(line, at + length(text))
      }
      return out line
    }
    BEGIN { count = split("misbehaving notalk plugin scenario", names, " ") }
    {
      line = $0
      for (i = 1; i <= count; i++) {
        value = ENVIRON["GOLDEN_" toupper(names[i])]
        if (way == "fill") line = swap(line, "@" names[i] "@", value)
        else line = swap(line, value, "@" names[i] "@")
      }
      print line
    }' "$3"
}

# run_host FOLDER SCENARIO ARGS STEM HOST...: the host (HOST..., emulator first where there is one)
# started in FOLDER with the arguments in the file ARGS (the default where it does not exist),
# SCENARIO, a file of FOLDER, on standard input; what it wrote in STEM.out and STEM.err, its exit
# status in STEM.status.
run_host() (
  if [ -e "$3" ]; then
    arguments=$(placeholders fill "$2" "$3")
  else
    arguments=$(printf '%s\n' '--plugin @plugin@ @scenario@' | placeholders fill "$2" -)
  fi
  folder=$1 input=$2 stem=$4
  shift 4
  # shellcheck disable=SC2086 # the arguments are words
  (cd "$folder" && "$@" $arguments <"$input") >"$stem.out" 2>"$stem.err"
  echo $? >"$stem.status"
)
