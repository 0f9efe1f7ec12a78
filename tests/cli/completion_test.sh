#!/bin/bash
# The bash completion offers the right words, and the same commands, options
# and option values as the program's own usage text.
#   completion_test.sh COMPLETION_FILE VELLISK
set -euo pipefail
completion=$1 vellisk=$2
# shellcheck source=/dev/null
source "$completion"
status=0

# The words offered for a command line, the cursor at its end, sorted.
offered() {
  local line=$1
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _vellisk
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort | paste -sd' '
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch a.bin
mkdir adir

# command line | words offered
cases=(
  "vellisk |check info restore split"
  "vellisk sp|split"
  "vellisk --|--help --version"
  "vellisk split --|--batch --codepage --disk --images --only --parity --restorer --size --verify"
  "vellisk split a.bin adir --only |"
  "vellisk split a.bin --images |adir"
  "vellisk split a.bin --images adir |"
  "vellisk split --images adir a.bin |"
  "vellisk split a.bin --images adir --disk 1|1.25M 1.44M"
  "vellisk split a.bin --size |1024KB 1410KB 705KB"
  "vellisk split --size 1|1024KB 1410KB"
  "vellisk restore --s|--salvage"
  "vellisk --batch restore --|--batch --codepage --parity --salvage"
  "vellisk check --|--against --codepage --size"
  "vellisk check adir --against a|a.bin adir"
  "vellisk info --codepage CP9|CP932 CP936 CP949 CP950"
  "vellisk split a|a.bin adir"
  "vellisk split a.bin a|a.bin adir"
  "vellisk split --size 705KB a.bin a|a.bin adir"
  "vellisk split a.bin adir |"
  "vellisk split a.bin --parity 3 |a.bin adir"
  "vellisk split --parity a.bin |a.bin adir"
  "vellisk restore a.bin adir a|a.bin adir"
  "vellisk info a.bin |"
  "vellisk frobnicate --|"
)
for case in "${cases[@]}"; do
  line=${case%%|*} want=${case#*|}
  got=$(offered "$line")
  if [ "$got" != "$want" ]; then
    echo "'$line': offered '$got', expected '$want'"
    status=1
  fi
done

# The completion knows what the usage says, and nothing else: an option added
# to the program shows up here until the completion learns it.
usage=$("$vellisk" --help)
sorted() { tr ' ' '\n' | sed '/^$/d' | LC_ALL=C sort -u | paste -sd' '; }
usage_commands=$(sed -n 's/^\(usage:\)\? *vellisk \([a-z][a-z]*\) .*/\2/p' <<<"$usage" | sorted)
table_commands=$(echo "${!_vellisk_command_options[*]}" | sorted)
if [ "$usage_commands" != "$table_commands" ]; then
  echo "usage commands '$usage_commands', completion commands '$table_commands'"
  status=1
fi
for command in $usage_commands; do
  # A command's usage goes on over the indented lines that follow it.
  usage_line=$(awk -v cmd="$command" '
    $0 ~ "^(usage:)? *vellisk " cmd " " { on = 1; print; next }
    on && /^ +\[/ { print; next }
    { on = 0 }' <<<"$usage")
  want=$(grep -oE -- '--[a-z-]+' <<<"$usage_line" | sorted)
  got=$(echo "${_vellisk_command_options[$command]}" | sorted)
  if [ "$got" != "$want" ]; then
    echo "$command: completion offers '$got', usage lists '$want'"
    status=1
  fi
done
# Values that the usage spells out (--size A|B|C) are the ones offered.
while read -r option values; do
  want=$(tr '|' ' ' <<<"$values" | sorted)
  got=$(echo "${_vellisk_option_values[$option]:-}" | sorted)
  if [ "$got" != "$want" ]; then
    echo "$option: completion offers '$got', usage lists '$want'"
    status=1
  fi
done < <(grep -oE -- '--[a-z-]+ [^] ]+\|[^] ]+' <<<"$usage" | sort -u)
exit $status
