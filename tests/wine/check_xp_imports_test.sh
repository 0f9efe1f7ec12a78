#!/bin/bash
# The XP import check itself: a small exe built for Windows XP passes, and one
# that uses a Vista function, a secure msvcrt function and a Vista subsystem
# version fails, naming each of them.
#   check_xp_imports_test.sh OBJDUMP CC CHECK_SCRIPT
set -euo pipefail
objdump=$1 cc=$2 check=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/xp.c" <<'C'
#include <windows.h>
#include <string.h>
int WINAPI WinMain(HINSTANCE i, HINSTANCE p, LPSTR c, int s) {
  char text[16];
  strcpy(text, c);
  return MessageBoxA(NULL, text, "xp", MB_OK) + (int)GetTickCount();
}
C
cat >"$work/vista.c" <<'C'
#include <windows.h>
#include <string.h>
int WINAPI WinMain(HINSTANCE i, HINSTANCE p, LPSTR c, int s) {
  char text[16];
  strcpy_s(text, sizeof text, c);
  return MessageBoxA(NULL, text, "vista", MB_OK) + (int)GetTickCount64();
}
C
"$cc" -D_WIN32_WINNT=0x0501 -Wl,--subsystem,windows:5.01 -o "$work/xp.exe" "$work/xp.c"
"$cc" -D_WIN32_WINNT=0x0600 -Wl,--subsystem,windows:6.0 -o "$work/vista.exe" "$work/vista.c"

status=0
if ! "$check" "$objdump" "$cc" "$work/xp.exe"; then
  echo "FAILED: the XP exe was rejected" >&2
  status=1
fi
if report=$("$check" "$objdump" "$cc" "$work/vista.exe" 2>&1); then
  echo "FAILED: the Vista exe passed: $report" >&2
  status=1
fi
for expected in 'subsystem version 6.0' 'GetTickCount64 (kernel32.dll)' 'strcpy_s from msvcrt.dll'; do
  if [[ $report != *"$expected"* ]]; then
    echo "FAILED: the report on the Vista exe does not name '$expected':" >&2
    echo "$report" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "the check passes the XP exe and names each fault of the Vista exe"
exit $status
