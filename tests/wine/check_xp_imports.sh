#!/bin/bash
# Fails when a 32-bit exe could not start on Windows XP SP3: a subsystem
# version above 5.01, or an import that XP's system DLLs do not export.
#   check_xp_imports.sh OBJDUMP CC PROGRAM.exe
# Each imported Win32 name must be declared by the mingw-w64 headers when they
# are told to target XP (they hide what came later); each msvcrt name must be
# declared for XP's msvcrt 7.0, or be one of the start-up entry points below,
# and none may belong to the *_s family, which msvcrt.dll gained in Vista.
set -euo pipefail
objdump=$1 cc=$2 exe=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Start-up entry points that msvcrt.dll has exported since Windows 2000 and
# that no public header declares (the runtime's start-up code calls them).
crt_startup=(__getmainargs __initenv __p__acmdln __p__commode __p__fmode __set_app_type
  __setusermatherr _amsg_exit _initterm _iob __mb_cur_max _setjmp3)
win_headers='windows.h commctrl.h commdlg.h shellapi.h shlobj.h ole2.h'
crt_headers='stdio.h stdlib.h string.h wchar.h locale.h signal.h setjmp.h errno.h io.h
  process.h time.h ctype.h math.h'
xp_flags=(-D_WIN32_WINNT=0x0501 -DWINVER=0x0501 -D_WIN32_IE=0x0600 -DNTDDI_VERSION=0x05010300
  -D__MSVCRT_VERSION__=0x0700 -DWIN32_LEAN_AND_MEAN)
status=0
problem() {
  echo "$exe: $*" >&2
  status=1
}

headers=$("$objdump" -p "$exe")
major=$(sed -n 's/^MajorSubsystemVersion\s*//p' <<<"$headers")
minor=$(sed -n 's/^MinorSubsystemVersion\s*//p' <<<"$headers")
[ -n "$major" ] && [ -n "$minor" ] || { echo "no PE header read from $exe" >&2; exit 1; }
if ((major > 5 || (major == 5 && minor > 1))); then
  problem "subsystem version $major.$minor; Windows XP loads at most 5.1"
fi

# "DLL NAME" lines, one per import; an import by ordinal cannot be checked.
imports=$(awk '/DLL Name:/ { dll = $3; next }
  dll && /^\t[0-9a-f]+\t/ { print tolower(dll), ($3 == "" || $3 ~ /^<none>/) ? "#ordinal" : $3 }
  /^$/ { }' <<<"$headers")
[ -n "$imports" ] || { echo "no imports read from $exe" >&2; exit 1; }

win_names=() crt_names=()
while read -r dll name; do
  if [ "$name" = "#ordinal" ]; then
    problem "imports from $dll by ordinal"
  elif [ "$dll" = msvcrt.dll ]; then
    if [[ $name =~ _s(_l)?$ ]]; then
      problem "imports $name from msvcrt.dll, which XP's msvcrt does not export"
    elif [[ " ${crt_startup[*]} " != *" $name "* ]]; then
      crt_names+=("$name")
    fi
  else
    win_names+=("$dll:$name")
  fi
done <<<"$imports"

# probe KIND HEADERS NAME...: every name not declared goes to problem.
probe() {
  local kind=$1 includes=$2 header entry
  shift 2
  [ $# -gt 0 ] || return 0
  {
    for header in $includes; do echo "#include <$header>"; done
    echo 'void probe(void) {'
    for entry in "$@"; do echo "  (void)&${entry#*:}; /* $entry */"; done
    echo '}'
  } >"$work/$kind.c"
  LC_ALL=C "$cc" "${xp_flags[@]}" -fsyntax-only -Werror=implicit-function-declaration \
    "$work/$kind.c" 2>"$work/$kind.log" && return 0
  local missing
  missing=$(sed -n "s/.*error: '\([A-Za-z_0-9]*\)' undeclared.*/\1/p" "$work/$kind.log" | sort -u)
  if [ -z "$missing" ]; then
    cat "$work/$kind.log" >&2
    problem "the $kind probe did not compile"
    return
  fi
  for entry in "$@"; do
    if grep -qx "${entry#*:}" <<<"$missing"; then
      problem "imports ${entry#*:} (${entry%%:*}), which Windows XP does not have"
    fi
  done
}
probe win32 "$win_headers" "${win_names[@]}"
probe msvcrt "$crt_headers" "${crt_names[@]/#/msvcrt.dll:}"

if [ $status -eq 0 ]; then
  echo "$exe: subsystem $major.$minor, ${#win_names[@]} Win32 and $(($(wc -l <<<"$imports") - ${#win_names[@]})) msvcrt imports, all on Windows XP"
fi
exit $status
