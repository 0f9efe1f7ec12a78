# bash completion for vellisk(1)
#
# Every word offered comes from the six tables below: a new command, option
# or list of values is a line or a word here. The tables are global (-g)
# because bash-completion sources this file from inside a function.

# The options of each command, as its usage line lists them.
declare -gA _vellisk_command_options=(
  [split]="--size --verify --only --parity --restorer --batch --codepage --images --disk"
  [restore]="--parity --batch --salvage --codepage"
  [check]="--against --size --codepage"
  [info]="--codepage"
)

# What each operand of a command names: "path" a file, an image, a drive or a
# folder, "folder" a folder only. A kind ending in "..." repeats.
declare -gA _vellisk_command_operands=(
  [split]="path path"
  [restore]="path..."
  [check]="path..."
  [info]="path"
)

# The options that take a value, with the words offered for it ("@path" and
# "@folder" complete a path). --disk's kinds are offered wherever a command
# lists --disk.
declare -gA _vellisk_option_values=(
  [--size]="1410KB 1024KB 705KB"
  [--codepage]="CP932 CP936 CP949 CP950 CP1250 CP1251 CP1252"
  [--disk]="1.44M 720K 1.25M 2.88M"
  [--against]="@path"
  [--only]=""
  [--images]="@folder"
)

# The options whose value stands in for an operand: `split FILE --images
# FOLDER` takes no TARGET after it.
declare -gA _vellisk_operand_options=(
  [--images]=1
)

# The options that may take a number after them (--parity 3), and then only
# a word of digits.
declare -gA _vellisk_count_options=(
  [--parity]=1
)

# The options that stand alone, before any command.
_vellisk_global_options="--help --version"

# Sets COMPREPLY to the words of a value list, or to paths for @path/@folder.
_vellisk_offer() {
  local words=$1 cur=$2
  case $words in
    @path | @folder)
      # Outside a completion (a test) compopt has nothing to set.
      compopt -o filenames 2>/dev/null
      local flag=-f
      [ "$words" = @folder ] && flag=-d
      mapfile -t COMPREPLY < <(compgen "$flag" -- "$cur")
      ;;
    *) mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur") ;;
  esac
}

# The kind of the operand at position $2 (from 0) of command $1, or nothing
# when the command takes no more operands.
_vellisk_operand_kind() {
  local -a kinds
  read -ra kinds <<<"${_vellisk_command_operands[$1]}"
  local index=$2 last=${kinds[${#kinds[@]} - 1]}
  if ((index < ${#kinds[@]})); then
    echo "${kinds[index]%...}"
  elif [[ $last == *... ]]; then
    echo "${last%...}"
  fi
}

_vellisk() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=""
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  if [[ -n $prev && -n ${_vellisk_option_values[$prev]+set} ]]; then
    _vellisk_offer "${_vellisk_option_values[$prev]}" "$cur"
    return
  fi

  # The command is the first word that is neither an option nor its value;
  # the words after it are its operands.
  local command="" operands=0 i word
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ $word == -* ]]; then
      [[ -n ${_vellisk_option_values[$word]+set} ]] && ((i++))
      [[ -n ${_vellisk_operand_options[$word]+set} ]] && ((operands++))
      if [[ -n ${_vellisk_count_options[$word]+set} && ${COMP_WORDS[i + 1]:-} =~ ^[0-9]+$ ]] &&
        ((i + 1 < COMP_CWORD)); then
        ((i++))
      fi
    elif [[ -z $command ]]; then
      command=$word
    else
      ((operands++))
    fi
  done

  if [[ -z $command ]]; then
    local words="${!_vellisk_command_options[*]}"
    [[ $cur == -* ]] && words=$_vellisk_global_options
    _vellisk_offer "$words" "$cur"
  elif [[ -n ${_vellisk_command_options[$command]+set} ]]; then
    if [[ $cur == -* ]]; then
      _vellisk_offer "${_vellisk_command_options[$command]}" "$cur"
    else
      local kind
      kind=$(_vellisk_operand_kind "$command" "$operands")
      [[ -n $kind ]] && _vellisk_offer "@$kind" "$cur"
    fi
  fi
  return 0
}

complete -F _vellisk vellisk
