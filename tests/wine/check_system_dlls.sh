#!/bin/bash
# Fails when an exe imports a DLL that a bare Windows system does not have
# (a forgotten static link drags in libstdc++-6.dll or libwinpthread-1.dll).
#   check_system_dlls.sh OBJDUMP PROGRAM.exe
set -euo pipefail
objdump=$1 exe=$2
system='^(advapi32|comctl32|comdlg32|gdi32|kernel32|msimg32|msvcrt|ole32|oleaut32|shell32|user32|uxtheme)\.dll$'
imports=$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p')
[ -n "$imports" ] || { echo "no imports read from $exe" >&2; exit 1; }
status=0
while read -r dll; do
  if [[ ! ${dll,,} =~ $system ]]; then
    echo "$exe imports $dll, which Windows does not ship" >&2
    status=1
  fi
done <<<"$imports"
[ $status -eq 0 ] && echo "$exe imports only system DLLs: $(echo $imports)"
exit $status
