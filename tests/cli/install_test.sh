#!/bin/bash
# `cmake --install` puts the command, its manual pages (English and
# Japanese), its message catalogues and its bash completion in place; the
# installed command finds its catalogues wherever the tree is installed.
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
said=$(env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=ja_JP.UTF-8 "$prefix/bin/vellisk" frob 2>&1 || true)
[ "$said" = $'vellisk: 知らないコマンドです: frob\n詳しくは \'vellisk --help\' を見て下さい。' ] ||
  { echo "the installed vellisk says, in a Japanese locale: $said"; exit 1; }
ja_page=$(MANPATH="$prefix/share/man" man -L ja -w vellisk)
[ "$ja_page" = "$prefix/share/man/ja/man1/vellisk.1" ] ||
  { echo "man -L ja vellisk finds '$ja_page'"; exit 1; }
# Every command and option of the usage is in the manual page.
for word in split restore check info --size --batch --salvage --codepage --restorer --help --version; do
  grep -q -- "${word//-/\\\\-}" "$prefix/share/man/man1/vellisk.1" ||
    grep -q -- "$word" "$prefix/share/man/man1/vellisk.1" ||
    { echo "vellisk.1 does not mention $word"; exit 1; }
done
