#!/bin/sh
# shellcheck source-path=SCRIPTDIR
# The facts about the stand-in host that the documents repeat for their readers hold what the
# program holds: the exit statuses that --help prints (each status's number and meaning), and the
# longest scenario line, kMaxLineBytes in the header that the reader uses.
# In each DOCUMENT the statuses are the list after the first line that names the exit status and
# ends in ':'. An entry starts with "- `N` " (Markdown) or "  N  " (the plain-text guide), and runs
# on over the lines indented below it. Each entry has the status of the table at its place, and
# starts with that status's meaning as --help words it (the document's own detail follows a ':'
# or '.'). Every "at most N bytes" and "longer than N bytes" names kMaxLineBytes; at least one
# does.
# usage: check-host-facts.sh HOST LINE-LIMIT-HEADER DOCUMENT...
set -u
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
host=$1 header=$2
shift 2
scratch_folder
work=$scratch

# The table as --help prints it: one "N meaning" a line.
"$host" --help >"$work/usage" || fail_now "$host --help failed"
awk '/^Exit status:/ { on = 1 } on { text = text (text == "" ? "" : " ") $0 }
  END { sub(/^Exit status: /, "", text); sub(/\.$/, "", text); gsub(/; /, "\n", text); print text }' \
  "$work/usage" >"$work/table"
if ! grep -qE '^[0-9]+ ' "$work/table"; then
  cat "$work/usage"
  fail_now "no exit statuses in the usage that --help prints (above)"
fi

limit=$(sed -n 's/^inline constexpr std::size_t kMaxLineBytes = \([0-9][0-9]*\);$/\1/p' "$header")
[ -n "$limit" ] || fail_now "$header holds no 'inline constexpr std::size_t kMaxLineBytes = N;'"

for document in "$@"; do
  # The document's list of statuses: one "N text" a line, its lines joined.
  awk '
    !started && /[Ee]xit status.*:$/ { started = 1; next }
    !started { next }
    /^- `[0-9]+` / || /^  [0-9]+  / {
      if (entry != "") print entry
      entry = $0; sub(/^- `/, "", entry); sub(/` /, " ", entry); sub(/^  /, "", entry)
      sub(/  /, " ", entry)
      next
    }
    entry != "" && /^  +[^ ]/ { line = $0; sub(/^ +/, "", line); entry = entry " " line; next }
    entry != "" || !/^$/ { exit }
    END { if (entry != "") print entry }
  ' "$document" >"$work/listed"
  name=$(basename "$document")
  if ! [ -s "$work/listed" ]; then
    fail "$name lists no exit statuses (entries '- \`N\` ...' or '  N  ...' after a line that names the exit status and ends in ':')"
    continue
  fi
  cut -d ' ' -f 1 "$work/table" >"$work/want-numbers"
  cut -d ' ' -f 1 "$work/listed" >"$work/got-numbers"
  if ! cmp -s "$work/want-numbers" "$work/got-numbers"; then
    fail "$name lists the statuses $(tr '\n' ' ' <"$work/got-numbers")but --help lists" \
      "$(tr '\n' ' ' <"$work/want-numbers")"
    continue
  fi
  while IFS= read -r status; do
    number=${status%% *}
    entry=$(grep -m 1 "^$number " "$work/listed")
    case "$entry" in
      "$status" | "$status:"* | "$status."*) ;;
      *) fail "$name: status $number should start '$status' as --help says; it reads '$entry'" ;;
    esac
  done <"$work/table"

  grep -oE '(at most|longer than) [0-9][0-9,]* bytes' "$document" >"$work/limits"
  [ -s "$work/limits" ] || fail "$name gives no line limit ('at most $limit bytes')"
  while IFS= read -r phrase; do
    case "$phrase" in
      *" $limit bytes") ;;
      *) fail "$name says '$phrase'; the longest line is $limit bytes (kMaxLineBytes in $header)" ;;
    esac
  done <"$work/limits"
done
finish "the exit statuses and the line limit of $* are the program's"
