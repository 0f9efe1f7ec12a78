#!/bin/bash
# vellisk-cli.exe on a console (a pseudo-terminal, which Wine gives a console
# of its own): Japanese messages (LANGUAGE=ja) arrive whole in an English
# locale, whose console code page (437) has none of their characters; and the answers are
# read from what is typed. (The progress line shows only on runs longer than
# this one.) Started by run-in-wine.sh.
set -euo pipefail
exe=$(dirname "$VELLISK_PROGRAM")/vellisk-cli.exe
cd "$VELLISK_WINE_SCRATCH"
"$WINESERVER" -p
head -c 2000000 /dev/urandom >資料.lzh
mkdir disk
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

# Types "y" and Enter at each question as it appears: typed any earlier, the
# terminal would still turn Enter into a line feed, which is no Enter to a
# console.
answer_questions() {
  local answered=0
  until [ -e ended ]; do
    if [ "$(grep -o '(y/n)' tty.raw 2>/dev/null | wc -l)" -gt "$answered" ]; then
      printf 'y\r'
      answered=$((answered + 1))
    fi
    sleep 0.1
  done
}

# The console's own cursor and erase sequences come between the texts.
answer_questions | {
  split_status=0
  timeout 120 script -qec "LANGUAGE=ja \"$WINELOADER\" \"$exe\" split 資料.lzh disk" /dev/null >tty.raw ||
    split_status=$?
  echo "$split_status" >ended
}
[ "$(cat ended)" = 0 ] || fail "the split on a console ended with status $(cat ended)"
sed 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/\r//g' tty.raw >tty.txt
for said in "[確認] 2枚のフロッピーディスクが必要です。" \
  "[確認] 1枚目のフロッピーをセットして下さい (y/n)" "[確認] 処理が終了しました"; do
  grep -qF "$said" tty.txt || fail "the console shows no '$said'"
done
cmp -s <(cat disk/資料.000 disk/資料.001 | tail -c 2000000) 資料.lzh ||
  fail "the pieces written after the typed answers do not hold the file"
[ "$status" = 0 ] || { echo "--- the console showed:"; cat tty.txt; }
exit $status
