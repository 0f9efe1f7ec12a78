"""VELLISK.COM under Unicorn, with a DOS double that records every call:
what DOSBox cannot show (the file's recorded time, a Japanese DOS) and the
rules of the restore, case by case.

    vellisk_com_test.py VELLISK.COM
"""
import struct
import sys
import unittest

from dos_double import DosDouble

COM = None
DATE = (0x5A21 << 16) | 0x6000   # 2025-01-01 12:00:00


def header(name, size, piece_size, date=DATE):
    head = bytes([len(name)]) + name
    return (head.ljust(256, b"\0") + struct.pack("<iiii", size, 104, date, piece_size)).ljust(
        1024, b"\0")


def piece_set(stem, name, data, piece_size, folder="A:\\"):
    """The pieces of `data` as the split writes them, by path."""
    pieces = [data[i:i + piece_size] for i in range(0, len(data), piece_size)] or [b""]
    pieces[0] = header(name, len(data), piece_size) + pieces[0]
    return {f"{folder}{stem}.{k:03d}": p for k, p in enumerate(pieces)}


DATA = bytes(range(256)) * 20 + b"tail"     # three pieces of 2048


def run(files, tail=b"", **options):
    dos = DosDouble(files, command_tail=tail, **options)
    return dos, dos.run(COM)


def calls_of(dos, ax):
    return [c for c in dos.calls if c["ax"] == ax]


class RecordedTime(unittest.TestCase):
    def test_the_whole_file_gets_the_headers_date_and_time_before_its_name(self):
        dos, code = run(piece_set("REPORT", b"report.txt", DATA, 2048))
        self.assertEqual(code, 0, dos.stderr)
        self.assertEqual(dos.files["C:\\REPORT.TXT"], DATA)
        self.assertNotIn("C:\\REPORT.$$$", dos.files)
        self.assertEqual(dos.dates, {"C:\\REPORT.TXT": DATE})
        order = [c["ax"] >> 8 for c in dos.calls if c["ax"] >> 8 in (0x57, 0x56)]
        self.assertEqual(order, [0x57, 0x56], "the time is set on NAME.$$$, then it is named")
        (set_time,) = calls_of(dos, 0x5701)
        self.assertEqual((set_time["dx"], set_time["cx"]), (DATE >> 16, DATE & 0xFFFF))

    def test_an_empty_file_is_the_header_alone(self):
        dos, code = run(piece_set("EMPTY", b"empty.dat", b"", 2048))
        self.assertEqual(code, 0, dos.stderr)
        self.assertEqual(dos.files["C:\\EMPTY.DAT"], b"")
        self.assertEqual(dos.dates["C:\\EMPTY.DAT"], DATE)


class Language(unittest.TestCase):
    CASES = [  # code page, lead-byte table (None: no such call), Japanese
        (932, b"", True),
        (437, b"\x81\x9f\xe0\xfc", True),
        (None, b"\x81\x9f\xe0\xfc", True),
        (437, b"", False),
        (None, None, False),
        (850, None, False),
    ]

    def test_japanese_on_a_japanese_dos_and_english_elsewhere(self):
        for code_page, leads, japanese in self.CASES:
            with self.subTest(code_page=code_page, leads=leads):
                dos, code = run(piece_set("REPORT", b"report.txt", DATA, 2048),
                                code_page=code_page, lead_bytes=leads)
                self.assertEqual(code, 0)
                said = bytes(dos.stdout)
                if japanese:
                    self.assertIn("を復元しました".encode("cp932"), said)
                else:
                    self.assertIn(b"report.txt restored.", said)

    def test_every_message_fits_one_screen(self):
        for code_page in (932, 437):
            dos, code = run({}, tail=b"/?", code_page=code_page)
            self.assertEqual(code, 0)
            lines = bytes(dos.stdout).split(b"\r\n")
            self.assertLessEqual(len(lines), 24)
            self.assertLessEqual(max(len(line) for line in lines), 79)


class Name(unittest.TestCase):
    # header name (CP932), the first piece's stem, DOS has double bytes,
    # the name restored, said so
    CASES = [
        ("report.txt", "REPORT", False, "REPORT.TXT", False),
        ("README", "README", False, "README", False),
        ("表.txt", "HYO", True, "表.TXT", False),
        # 表 ends in 5Ch, a path separator where DOS knows no double bytes
        ("表.txt", "X", False, "X.TXT", True),
        ("long report.text", "LONGRE~1", False, "LONGRE~1.TEX", True),
        ("archive.tar.gz", "ARCHIV~1", False, "ARCHIV~1.GZ", True),
        ("con.txt", "CON_", False, "CON_.TXT", True),
        ("com1", "COM1_", False, "COM1_", True),
        ("com0.txt", "COM0", False, "COM0.TXT", False),
        ("aux.c", "AUX_", False, "AUX_.C", True),
        ("nulls.txt", "NULLS", False, "NULLS.TXT", False),
        ("notes.", "NOTES", False, "NOTES", True),
        ("a b.txt", "AB", False, "AB.TXT", True),
        ("x.日本語", "X", True, "X.日", True),
        ("ninechars.txt", "NINECH~1", False, "NINECH~1.TXT", True),
        ("", "NONAME", False, "NONAME", True),
        ("a\0b.txt", "AB", False, "AB.TXT", True),
        ("data.x*y", "DATA", False, "DATA", True),
    ]

    def test_the_headers_name_when_dos_can_hold_it_and_the_pieces_otherwise(self):
        for name, stem, dbcs, restored, said in self.CASES:
            with self.subTest(name=name):
                stem_bytes = stem.encode("cp932").decode("latin-1")
                files = piece_set(stem_bytes, name.encode("cp932"), DATA, 2048)
                dos, code = run(files, lead_bytes=b"\x81\x9f\xe0\xfc" if dbcs else b"")
                self.assertEqual(code, 0, dos.stderr)
                path = "C:\\" + restored.encode("cp932").decode("latin-1")
                self.assertEqual(dos.files.get(path), DATA, sorted(dos.files))
                told = restored.encode("cp932").upper() in bytes(dos.stderr).upper()
                self.assertEqual(told, said, bytes(dos.stderr))


class Refusals(unittest.TestCase):
    """Each ends with errorlevel 1 and no file of the final name."""

    def check_refused(self, files, expect, keys=b"", tail=b""):
        dos, code = run(files, keys=keys, tail=tail)
        self.assertEqual(code, 1)
        self.assertIn(expect, bytes(dos.stderr))
        self.assertNotIn("C:\\REPORT.TXT", dos.files)
        self.assertNotIn("C:\\REPORT.$$$", dos.files)
        self.assertEqual(dos.dates, {})
        self.assertEqual(dos.handles, {}, "every file is closed")
        return dos

    def test_pieces_of_the_wrong_length(self):
        cases = [  # piece, how it is changed, the message
            ("A:\\REPORT.001", lambda p: p[:-1], b"REPORT.001 is shorter"),
            ("A:\\REPORT.001", lambda p: p + b"x", b"REPORT.001 is longer"),
            ("A:\\REPORT.002", lambda p: p[:-1], b"REPORT.002 is shorter"),
            ("A:\\REPORT.002", lambda p: p + b"x", b"REPORT.002 is longer"),
            ("A:\\REPORT.000", lambda p: p[:1000], b"header is damaged"),
        ]
        for path, change, expect in cases:
            with self.subTest(path=path, expect=expect):
                files = piece_set("REPORT", b"report.txt", DATA, 2048)
                files[path] = change(files[path])
                self.check_refused(files, expect)

    def test_a_header_whose_sizes_no_set_has(self):
        for size, piece_size in ((-1, 2048), (10, 0), (10, -5), (3_000_000, 2048)):
            with self.subTest(size=size, piece_size=piece_size):
                files = {"A:\\REPORT.000": header(b"report.txt", size, piece_size)}
                expect = b"more than 1000" if size > 0 and piece_size > 0 else b"damaged"
                self.check_refused(files, expect)

    def test_a_missing_piece_is_asked_for_and_esc_cancels(self):
        files = piece_set("REPORT", b"report.txt", DATA, 2048)
        del files["A:\\REPORT.001"]
        dos = self.check_refused(files, b"Cancelled", keys=b"x\x1b")
        said = bytes(dos.stderr)
        self.assertIn(b"Insert disk 2 (REPORT.001) in drive A:", said)
        self.assertIn(b"REPORT.001 is not in A:\\", said, "after a key, and still not there")

    def test_no_first_piece(self):
        self.check_refused({"A:\\REPORT.001": b"x"}, b"No first piece (*.000) in A:\\")

    def test_an_existing_target_is_left_as_it_was(self):
        files = piece_set("REPORT", b"report.txt", DATA, 2048)
        files["C:\\REPORT.TXT"] = b"mine"
        dos, code = run(files)
        self.assertEqual(code, 1)
        self.assertIn(b"REPORT.TXT EXISTS ALREADY", bytes(dos.stderr).upper())
        self.assertEqual(dos.files["C:\\REPORT.TXT"], b"mine")
        self.assertNotIn("C:\\REPORT.$$$", dos.files)

    def test_a_file_named_like_the_one_being_written_is_left_as_it_was(self):
        cases = [  # folder given, code page, what it says (in capitals)
            (b"", 437, b"REPORT.$$$ EXISTS; REMOVE IT TO RESTORE HERE."),
            (b"", 932, "REPORT.$$$ がすでにあります。".encode("cp932")),
            (b"A: D:\\OUT", 437, b"D:\\OUT\\REPORT.$$$ EXISTS;"),
        ]
        for tail, code_page, expect in cases:
            with self.subTest(tail=tail, code_page=code_page):
                folder = "D:\\OUT\\" if tail else "C:\\"
                files = piece_set("REPORT", b"report.txt", DATA, 2048)
                files[folder + "REPORT.$$$"] = b"mine"
                dos, code = run(files, tail=tail, code_page=code_page)
                self.assertEqual(code, 1)
                self.assertIn(expect, bytes(dos.stderr).upper())
                self.assertEqual(dos.files[folder + "REPORT.$$$"], b"mine")
                self.assertNotIn(folder + "REPORT.TXT", dos.files)
                self.assertEqual(dos.handles, {}, "every file is closed")


class Disks(unittest.TestCase):
    def test_each_disk_is_asked_for_in_turn(self):
        files = piece_set("REPORT", b"report.txt", DATA, 2048)
        disks = [{p: files.pop(p)} for p in sorted(files) if not p.endswith("000")]

        def change_disk(dos):
            for path in [p for p in dos.files if p.startswith("A:")]:
                del dos.files[path]
            dos.files.update({p: bytearray(b) for p, b in disks.pop(0).items()})

        dos = DosDouble(files, keys=b"  ")
        dos.on_key = change_disk
        self.assertEqual(dos.run(COM), 0, dos.stderr)
        self.assertEqual(dos.files["C:\\REPORT.TXT"], DATA)
        said = bytes(dos.stderr)
        self.assertIn(b"Insert disk 2 (REPORT.001)", said)
        self.assertIn(b"Insert disk 3 (REPORT.002)", said)

    def test_source_and_folder_given(self):
        files = piece_set("REPORT", b"report.txt", DATA, 2048, folder="B:\\SETS\\")
        files["D:\\OUT\\KEEP"] = b""
        for tail in (b"B:\\SETS D:\\OUT", b"  b:\\sets\\\tD:\\OUT\\ "):
            with self.subTest(tail=tail):
                dos, code = run(files, tail=tail)
                self.assertEqual(code, 0, dos.stderr)
                self.assertEqual(dos.files["D:\\OUT\\REPORT.TXT"], DATA)

    def test_a_drive_alone_is_its_root(self):
        files = piece_set("REPORT", b"report.txt", DATA, 2048, folder="B:\\")
        dos, code = run(files, tail=b"B:")
        self.assertEqual(code, 0, dos.stderr)


if __name__ == "__main__":
    COM = open(sys.argv.pop(1), "rb").read()
    unittest.main()
