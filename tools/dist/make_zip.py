#!/usr/bin/env python3
"""Writes a zip whose bytes depend only on the entries given.

    make_zip.py OUT.zip NAME=PATH...

The entries keep the order given, and every one is dated SOURCE_DATE_EPOCH
(read as UTC: a zip entry's time has no zone). An entry whose NAME ends in
.txt is a UTF-8 text turned into CP932 with CRLF line ends, as Notepad on a
Japanese Windows opens it; anything else is copied as it is.
"""
import os
import sys
import time
import zipfile


def entry_bytes(name, path):
    if not name.endswith(".txt"):
        with open(path, "rb") as source:
            return source.read()
    with open(path, encoding="utf-8", newline="") as source:
        text = source.read()
    if "\r" in text:
        sys.exit(f"{path}: carriage return in a text kept with LF line ends")
    try:
        return text.replace("\n", "\r\n").encode("cp932")
    except UnicodeEncodeError as error:
        sys.exit(f"{path}: {text[error.start:error.end]!r} has no CP932 code")


def main(out, entries):
    date_time = time.gmtime(int(os.environ["SOURCE_DATE_EPOCH"]))[:6]
    with zipfile.ZipFile(out, "w") as archive:
        for entry in entries:
            name, path = entry.split("=", 1)
            info = zipfile.ZipInfo(name, date_time)
            # Made "on MS-DOS": no Unix owner or mode travels in the file.
            info.create_system = 0
            info.external_attr = 0
            info.internal_attr = 1 if name.endswith(".txt") else 0
            archive.writestr(info, entry_bytes(name, path), zipfile.ZIP_DEFLATED, 9)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2:])
