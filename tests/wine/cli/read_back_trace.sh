#!/bin/bash
# vellisk-cli.exe's --verify asks Windows to read past its cache: Wine's file
# trace shows every piece, in a folder and in an image, opened again with
# FILE_FLAG_NO_BUFFERING (FILE_NO_INTERMEDIATE_BUFFERING, 0x8, among the
# options that reach NtCreateFile) and read whole into sector-aligned buffers,
# in whole sectors. Without --verify no such open happens, so the trace is
# read for what it shows. Started by run-in-wine.sh.
. "$(dirname "${BASH_SOURCE[0]}")/wine_start.sh"

# The trace of one run: `traced TRACE ARGS...`.
traced() {
  local trace=$1
  shift
  WINEDEBUG=+file "$WINELOADER" "$exe" "$@" >/dev/null 2>"$trace"
}

# Checks TRACE for unbuffered read-backs of FILES (paths on the host);
# `--none` checks that there are none.
unbuffered_reads() {
  python3 - "$@" <<'EOF'
import os, re, sys

NO_BUFFERING = 0x20000000      # CreateFile's flag
NO_INTERMEDIATE = 0x8          # NtCreateFile's option it turns into
SECTOR = 512

args = sys.argv[1:]
none = args[0] == "--none"
if none:
    args = args[1:]
trace, files = args[0], args[1:]
opening = {}   # thread -> [name, attributes, options]
reading = {}   # handle -> name of a piece opened unbuffered
seen = {os.path.basename(f): {"opens": 0, "options": [], "reads": [], "size": os.path.getsize(f)}
        for f in files}

def piece_of(name):
    for piece in seen:
        if name.endswith(piece):
            return piece
    return None

for line in open(trace, encoding="utf-8", errors="replace"):
    thread = line.split(":", 1)[0]
    if m := re.search(r'trace:file:CreateFileW L"(.*)" .*attributes (0x[0-9a-f]+)', line):
        opening[thread] = [m.group(1), int(m.group(2), 16), None]
    elif m := re.search(r"trace:file:NtCreateFile .* options=([0-9a-f]+)", line):
        if thread in opening:
            opening[thread][2] = int(m.group(1), 16)
        else:
            # A handle whose value the trace does not show (the loader's, at
            # exit, or one of Wine's own threads'): it may be one of ours
            # given out again, once that was read whole and closed; one still
            # being read is open, and keeps its value.
            for handle in [h for h, piece in reading.items()
                           if sum(length for _, length in seen[piece]["reads"]) >= seen[piece]["size"]]:
                del reading[handle]
    elif (m := re.search(r"trace:file:CreateFileW returning ([0-9A-Fa-f]+)", line)) and thread in opening:
        name, attributes, options = opening.pop(thread)
        handle = int(m.group(1), 16)
        reading.pop(handle, None)  # a handle value seen again was closed first
        piece = piece_of(name)
        if piece and attributes & NO_BUFFERING:
            seen[piece]["opens"] += 1
            seen[piece]["options"].append(options or 0)
            reading[handle] = piece
    elif m := re.search(r"trace:file:NtReadFile \((0x[0-9a-f]+),[^,]*,[^,]*,[^,]*,[^,]*,(0x[0-9a-f]+),(0x[0-9a-f]+),", line):
        handle, buffer, length = (int(g, 16) for g in m.groups())
        if handle in reading:
            seen[reading[handle]]["reads"].append((buffer, length))

faults = []
for piece, s in seen.items():
    if none:
        if s["opens"]:
            faults.append(f"{piece}: opened unbuffered without --verify")
        continue
    if not s["opens"]:
        faults.append(f"{piece}: never opened with FILE_FLAG_NO_BUFFERING")
    if any(not o & NO_INTERMEDIATE for o in s["options"]):
        faults.append(f"{piece}: NtCreateFile options lack FILE_NO_INTERMEDIATE_BUFFERING")
    if sum(length for _, length in s["reads"]) < s["size"]:
        faults.append(f"{piece}: unbuffered reads ask for less than its {s['size']} bytes")
    for buffer, length in s["reads"]:
        if buffer % SECTOR or length % SECTOR:
            faults.append(f"{piece}: read of {length} bytes into {buffer:#x} is not in whole sectors")
    print(f"{piece}: {s['opens']} unbuffered open(s), {len(s['reads'])} read(s) of "
          f"{sum(length for _, length in s['reads'])} bytes")
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
EOF
}

cd "$work"
head -c 1600000 /dev/urandom >data.lzh
mkdir -p folder images plain
traced folder.trace split data.lzh folder --size 1410KB --verify --batch || fail "split --verify"
unbuffered_reads folder.trace folder/data.00[01] || fail "pieces in a folder (above)"
traced images.trace split data.lzh --images images --verify --batch ||
  fail "split --images --verify"
unbuffered_reads images.trace images/data.00[01].img || fail "pieces in images (above)"
traced plain.trace split data.lzh plain --size 1410KB --batch || fail "split"
unbuffered_reads --none plain.trace plain/data.00[01] || fail "a split without --verify (above)"

[ "$failures" = 0 ] && echo "every read-back goes past the cache"
exit $((failures > 0))
