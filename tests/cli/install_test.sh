#!/bin/bash
# `cmake --install` puts the command, its manual page and its bash completion
# in place.
#   install_test.sh BUILD_DIR
set -euo pipefail
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" --component Unspecified >/dev/null
test -x "$prefix/bin/vellisk"
test -f "$prefix/share/man/man1/vellisk.1"
cmp "$prefix/share/vellisk/VELLISK.COM" "$1/dos/VELLISK.COM"
bash -c 'source "$1" && complete -p vellisk' _ "$prefix/share/bash-completion/completions/vellisk" >/dev/null
"$prefix/bin/vellisk" --version | grep -qx 'vellisk [0-9.]*'
# Every command and option of the usage is in the manual page.
for word in split restore check info --size --batch --salvage --codepage --restorer --help --version; do
  grep -q -- "${word//-/\\\\-}" "$prefix/share/man/man1/vellisk.1" ||
    grep -q -- "$word" "$prefix/share/man/man1/vellisk.1" ||
    { echo "vellisk.1 does not mention $word"; exit 1; }
done
