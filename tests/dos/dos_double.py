"""A DOS of files in memory, enough to run VELLISK.COM under Unicorn.

The program runs as a COM file in real mode; every INT 21h it makes is
answered here and recorded, with its registers, in `calls`. Files live in a
dict of upper-case paths ("A:\\REPORT.000") to bytes.
"""
from unicorn import Uc, UC_ARCH_X86, UC_MODE_16, UC_HOOK_INTR, UcError
from unicorn.x86_const import (UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_CX, UC_X86_REG_DX,
                               UC_X86_REG_SI, UC_X86_REG_DI, UC_X86_REG_DS, UC_X86_REG_ES,
                               UC_X86_REG_CS, UC_X86_REG_SS, UC_X86_REG_SP, UC_X86_REG_IP,
                               UC_X86_REG_FLAGS)

PSP = 0x1000            # segment of the program
ENV = 0x0F00            # segment of its environment
TABLES = 0x0E00         # DOS's own data: the double-byte lead table
CARRY = 1


class Exited(Exception):
    pass


def upper(path):
    """As DOS keys a path: ASCII letters upper-cased, other bytes kept."""
    return path.encode("latin-1").upper().decode("latin-1")


class DosDouble:
    def __init__(self, files, command_tail=b"", program=b"A:\\VELLISK.COM", code_page=437,
                 lead_bytes=b"", keys=b"", current_drive="C", current_folder="C:\\"):
        self.files = {upper(k): bytearray(v) for k, v in files.items()}
        self.dates = {}
        self.calls = []
        self.stdout = bytearray()
        self.stderr = bytearray()
        self.exit_code = None
        self.keys = bytearray(keys)
        self.code_page = code_page
        self.current_drive = current_drive
        self.current_folder = current_folder
        self.handles = {}
        self.searches = []
        self.uc = Uc(UC_ARCH_X86, UC_MODE_16)
        self.uc.mem_map(0, 0x100000)
        env = b"PATH=C:\\\0\0\x01\0" + program + b"\0"
        self.uc.mem_write(ENV * 16, env)
        self.uc.mem_write(TABLES * 16, (lead_bytes or b"") + b"\0\0")
        psp = bytearray(256)
        psp[0:2] = b"\xcd\x20"
        psp[2:4] = (0xA000).to_bytes(2, "little")
        psp[0x2C:0x2E] = ENV.to_bytes(2, "little")
        psp[0x80] = len(command_tail)
        psp[0x81:0x81 + len(command_tail) + 1] = command_tail + b"\r"
        self.uc.mem_write(PSP * 16, bytes(psp))
        self.dta = (PSP, 0x80)
        self.lead_bytes = lead_bytes
        self.on_key = None      # a disk changed while the question waits

    # ---------------------------------------------------------------- memory
    def reg(self, r):
        return self.uc.reg_read(r)

    def set(self, r, v):
        self.uc.reg_write(r, v & 0xFFFF)

    def string_at(self, seg, off):
        raw = self.uc.mem_read(seg * 16 + off, 256)
        return bytes(raw[:raw.index(0)])

    def path_at(self, seg_reg, off_reg):
        name = self.string_at(self.reg(seg_reg), self.reg(off_reg)).upper()
        if len(name) < 2 or name[1:2] != b":":
            folder = self.current_folder.encode()
            name = folder + name if name[:1] != b"\\" else folder[:2] + name
        return name.decode("latin-1")

    # ------------------------------------------------------------------- run
    def run(self, com, limit=50_000_000):
        # DOS clears nothing past the program: what it leaves there is
        # whatever ran before.
        self.uc.mem_write(PSP * 16 + 0x100, b"\xa5" * 0xFF00)
        self.uc.mem_write(PSP * 16 + 0x100, com)
        for r in (UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS):
            self.uc.reg_write(r, PSP)
        self.uc.reg_write(UC_X86_REG_SP, 0xFFFE)
        self.uc.hook_add(UC_HOOK_INTR, self._interrupt)
        try:
            self.uc.emu_start(PSP * 16 + 0x100, 0, count=limit)
        except Exited:
            pass
        except UcError as e:
            if self.exit_code is None:
                raise
        if self.exit_code is None:
            raise AssertionError("the program did not end")
        return self.exit_code

    def _interrupt(self, uc, number, _):
        if number != 0x21:
            raise AssertionError(f"INT {number:02X}h: only INT 21h is allowed")
        ax = self.reg(UC_X86_REG_AX)
        ah = ax >> 8
        call = {"ax": ax, "bx": self.reg(UC_X86_REG_BX), "cx": self.reg(UC_X86_REG_CX),
                "dx": self.reg(UC_X86_REG_DX)}
        self.calls.append(call)
        handler = getattr(self, f"_ah{ah:02X}", None)
        if handler is None:
            raise AssertionError(f"INT 21h AX={ax:04X}h is not expected")
        result = handler(ax & 0xFF)
        flags = self.reg(UC_X86_REG_FLAGS)
        if result is None:
            self.uc.reg_write(UC_X86_REG_FLAGS, flags & ~CARRY)
        else:                               # an error code
            self.set(UC_X86_REG_AX, result)
            self.uc.reg_write(UC_X86_REG_FLAGS, flags | CARRY)
        if self.exit_code is not None:
            uc.emu_stop()

    def _ok(self, ax=None):
        if ax is not None:
            self.set(UC_X86_REG_AX, ax)

    # ---------------------------------------------------------------- calls
    def _ah30(self, al):
        self.set(UC_X86_REG_AX, 0x1E03)     # DOS 3.30

    def _ah4C(self, al):
        self.exit_code = al

    def _ah25(self, al):
        pass

    def _ah1A(self, al):
        self.dta = (self.reg(UC_X86_REG_DS), self.reg(UC_X86_REG_DX))

    def _ah19(self, al):
        self.set(UC_X86_REG_AX, (ord(self.current_drive) - ord("A")))

    def _ah66(self, al):
        if self.code_page is None:
            return 1                        # invalid function
        self.set(UC_X86_REG_BX, self.code_page)
        self.set(UC_X86_REG_DX, self.code_page)

    def _ah63(self, al):
        if self.lead_bytes is None:
            return None
        self.uc.reg_write(UC_X86_REG_DS, TABLES)
        self.set(UC_X86_REG_SI, 0)
        self.set(UC_X86_REG_AX, 0x6300)

    def _ah0C(self, al):
        if not self.keys:
            raise AssertionError("a key was read, and none was left")
        key = self.keys.pop(0)
        if self.on_key:
            self.on_key(self)
        self.set(UC_X86_REG_AX, 0x0C00 | key)

    def _ah07(self, al):
        return self._ah0C(al)

    def _ah4E(self, al):
        pattern = self.path_at(UC_X86_REG_DS, UC_X86_REG_DX)
        folder, _, mask = pattern.rpartition("\\")
        stem, _, ext = mask.partition(".")
        found = [p for p in self.files if p.rpartition("\\")[0] == folder
                 and self._matches(p.rpartition("\\")[2], stem, ext)]
        if not found:
            return 18                       # no more files
        name = found[0].rpartition("\\")[2].encode() + b"\0"
        seg, off = self.dta
        self.uc.mem_write(seg * 16 + off + 0x1E, name)
        self.uc.mem_write(seg * 16 + off + 0x1A, len(self.files[found[0]]).to_bytes(4, "little"))

    @staticmethod
    def _matches(name, stem, ext):
        n_stem, _, n_ext = name.partition(".")
        return (stem == "*" or stem == n_stem) and (ext == "*" or ext == n_ext)

    def _ah43(self, al):
        path = self.path_at(UC_X86_REG_DS, UC_X86_REG_DX)
        if path not in self.files:
            return 2
        self.set(UC_X86_REG_CX, 0x20)

    def _new_handle(self, path):
        handle = 5
        while handle in self.handles:
            handle += 1
        self.handles[handle] = [path, 0]
        return handle

    def _ah3D(self, al):
        path = self.path_at(UC_X86_REG_DS, UC_X86_REG_DX)
        if path not in self.files:
            return 2
        self.set(UC_X86_REG_AX, self._new_handle(path))

    def _ah3C(self, al):
        path = self.path_at(UC_X86_REG_DS, UC_X86_REG_DX)
        self.files[path] = bytearray()
        self.set(UC_X86_REG_AX, self._new_handle(path))

    def _ah5B(self, al):
        path = self.path_at(UC_X86_REG_DS, UC_X86_REG_DX)
        if path in self.files:
            return 0x50                     # file exists
        return self._ah3C(al)

    def _ah3F(self, al):
        handle = self.handles[self.reg(UC_X86_REG_BX)]
        data = self.files[handle[0]]
        count = self.reg(UC_X86_REG_CX)
        chunk = bytes(data[handle[1]:handle[1] + count])
        handle[1] += len(chunk)
        self.uc.mem_write(self.reg(UC_X86_REG_DS) * 16 + self.reg(UC_X86_REG_DX), chunk)
        self.set(UC_X86_REG_AX, len(chunk))

    def _ah40(self, al):
        bx = self.reg(UC_X86_REG_BX)
        count = self.reg(UC_X86_REG_CX)
        data = bytes(self.uc.mem_read(self.reg(UC_X86_REG_DS) * 16 + self.reg(UC_X86_REG_DX),
                                      count))
        if bx in (1, 2):
            (self.stdout if bx == 1 else self.stderr).extend(data)
        else:
            handle = self.handles[bx]
            target = self.files[handle[0]]
            target[handle[1]:handle[1] + count] = data
            handle[1] += count
        self.set(UC_X86_REG_AX, count)

    def _ah3E(self, al):
        if self.handles.pop(self.reg(UC_X86_REG_BX), None) is None:
            return 6

    def _ah41(self, al):
        path = self.path_at(UC_X86_REG_DS, UC_X86_REG_DX)
        if self.files.pop(path, None) is None:
            return 2

    def _ah56(self, al):
        old = self.path_at(UC_X86_REG_DS, UC_X86_REG_DX)
        new = self.path_at(UC_X86_REG_ES, UC_X86_REG_DI)
        if old not in self.files or new in self.files:
            return 5
        self.files[new] = self.files.pop(old)
        if old in self.dates:
            self.dates[new] = self.dates.pop(old)

    def _ah57(self, al):
        if al != 1:
            raise AssertionError("only AX=5701h is expected")
        path = self.handles[self.reg(UC_X86_REG_BX)][0]
        self.dates[path] = (self.reg(UC_X86_REG_DX) << 16) | self.reg(UC_X86_REG_CX)
