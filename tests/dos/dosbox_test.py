"""VELLISK.COM on a real DOS (DOSBox), restoring sets that `vellisk split`
wrote; the bytes are judged on the host.

    dosbox_test.py VELLISK.COM VELLISK

Exits 77 (skipped) when DOSBox is not installed.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

COM = VELLISK = None
DOSBOX = shutil.which("dosbox")
PIECE = 705 * 1024
HEADLESS = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
# Each outcome has a file of its own: a redirection opens its file before
# `if errorlevel` is tested.
OUTCOME = ["if errorlevel 1 echo failed> C:\\FAILED.TXT",
           "if not errorlevel 1 echo done> C:\\DONE.TXT"]


def split(source, *where):
    subprocess.run([VELLISK, "split", source, *where, "--size", "705KB", "--restorer", "--batch"],
                   check=True, stdout=subprocess.DEVNULL)


def dosbox_conf(folder, mounts, commands):
    conf = os.path.join(folder, "dosbox.conf")
    with open(conf, "w") as out:
        out.write("[sdl]\nfullscreen=false\n[cpu]\ncycles=max\n[autoexec]\n")
        out.write("\n".join(mounts + commands + OUTCOME + ["exit"]) + "\n")
    return conf


class DosRun(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vellisk-dos-")
        self.addCleanup(shutil.rmtree, self.dir)
        self.out = self.folder("out")
        self.disk = self.folder("disk")

    def folder(self, name):
        path = os.path.join(self.dir, name)
        os.mkdir(path)
        return path

    def source(self, size, name="photo.jpg"):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as out:
            out.write(os.urandom(size))
        return path

    def run_dos(self, mounts, command, env=HEADLESS, keys=None):
        conf = dosbox_conf(self.dir, mounts + [f"mount c {self.out}", "c:"],
                           [command + " > C:\\LOG.TXT"])
        # On a busy machine DOSBox now and then ends before its first line,
        # without a word (its window never opened): such a start is tried
        # again, and only then does the program run.
        for _ in range(3):
            run = subprocess.Popen([DOSBOX, "-conf", conf, "-noconsole"], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                if not self.started(run):
                    continue
                if keys:
                    keys(run)
                run.wait(timeout=120)
                return
            finally:
                run.kill()
                run.wait()
        self.fail("DOSBox ended three times before it ran a line")

    def started(self, run):
        """Whether DOSBox got as far as its first line: the output folder
        mounted as C: and LOG.TXT opened there."""
        deadline = time.time() + 60
        while time.time() < deadline:
            if os.path.exists(os.path.join(self.out, "LOG.TXT")):
                return True
            if run.poll() is not None:
                return os.path.exists(os.path.join(self.out, "LOG.TXT"))
            time.sleep(0.05)
        return True

    def outcome(self):
        """True for errorlevel 0, False for 1."""
        done = self.read("DONE.TXT").strip() == b"done"
        failed = self.read("FAILED.TXT").strip() == b"failed"
        self.assertNotEqual(done, failed, "DOSBox ran the program to its end")
        return done

    def read(self, name):
        try:
            with open(os.path.join(self.out, name), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""

    def written(self):
        return sorted(set(os.listdir(self.out)) - {"LOG.TXT", "DONE.TXT", "FAILED.TXT"})

    def assertRestored(self, source, name):
        self.assertTrue(self.outcome(), self.read("LOG.TXT"))
        self.assertEqual(self.written(), [name])
        with open(source, "rb") as a, open(os.path.join(self.out, name), "rb") as b:
            self.assertTrue(a.read() == b.read(), "the restored file differs")


class OneFolder(DosRun):
    def test_every_piece_in_one_folder_restores_without_a_question(self):
        source = self.source(3 * PIECE + 1000)
        split(source, self.disk)
        self.run_dos([f"mount a {self.disk} -t floppy"], "A:\\VELLISK.COM")
        self.assertRestored(source, "PHOTO.JPG")

    def test_source_and_folder_given(self):
        source = self.source(PIECE + 1)
        sets = os.path.join(self.disk, "SETS")
        os.mkdir(sets)
        split(source, sets)
        os.mkdir(os.path.join(self.out, "BACK"))
        self.run_dos([f"mount d {self.disk}"], "D:\\SETS\\VELLISK.COM D:\\SETS C:\\BACK")
        self.assertTrue(self.outcome(), self.read("LOG.TXT"))
        with open(source, "rb") as a, open(os.path.join(self.out, "BACK", "PHOTO.JPG"),
                                              "rb") as b:
            self.assertTrue(a.read() == b.read())

    def test_a_damaged_set_leaves_no_file(self):
        cases = {  # what is done to the set
            "cut piece": lambda d: os.truncate(os.path.join(d, "photo.001"), PIECE - 1),
            "cut last piece": lambda d: os.truncate(os.path.join(d, "photo.002"), 10),
            "long piece": lambda d: os.truncate(os.path.join(d, "photo.002"), 5001),
        }
        for case, damage in cases.items():
            with self.subTest(case):
                shutil.rmtree(self.disk)
                shutil.rmtree(self.out)
                os.mkdir(self.disk)
                os.mkdir(self.out)
                split(self.source(2 * PIECE + 5000), self.disk)
                damage(self.disk)
                self.run_dos([f"mount a {self.disk} -t floppy"], "A:\\VELLISK.COM")
                self.assertFalse(self.outcome())
                self.assertEqual(self.written(), [], "neither PHOTO.JPG nor PHOTO.$$$")

    def test_an_existing_file_is_never_replaced(self):
        split(self.source(1000), self.disk)
        with open(os.path.join(self.out, "PHOTO.JPG"), "wb") as mine:
            mine.write(b"mine")
        self.run_dos([f"mount a {self.disk} -t floppy"], "A:\\VELLISK.COM")
        self.assertFalse(self.outcome())
        self.assertEqual(self.written(), ["PHOTO.JPG"])
        self.assertEqual(self.read("PHOTO.JPG"), b"mine")


class Disks(DosRun):
    def test_the_restorer_from_disk_1s_image(self):
        source = self.source(300_000)
        split(source, "--images", self.disk)
        image = os.path.join(self.disk, "photo.jpg.000.img")
        image = image if os.path.exists(image) else os.path.join(self.disk, "photo.000.img")
        self.run_dos([f"imgmount a {image} -t floppy"], "A:\\VELLISK.COM")
        self.assertRestored(source, "PHOTO.JPG")

    def test_disks_changed_one_by_one(self):
        source = self.source(2 * PIECE + 3000)
        whole = self.folder("whole")
        split(source, whole)
        self.insert(whole, ["photo.000", "VELLISK.COM"])
        keyboard = self.keyboard()

        def change_disks(dosbox):
            for number in (1, 2):
                self.wait_for_question(dosbox, number)
                self.insert(whole, [f"photo.{number:03d}"])
                keyboard("ctrl+F4", "space")

        self.run_dos([f"mount a {self.disk} -t floppy"], "A:\\VELLISK.COM", env=keyboard.env,
                     keys=change_disks)
        self.assertRestored(source, "PHOTO.JPG")

    def test_esc_at_the_question_for_a_missing_disk(self):
        whole = self.folder("whole")
        split(self.source(PIECE + 3000), whole)
        self.insert(whole, ["photo.000", "VELLISK.COM"])
        keyboard = self.keyboard()

        def cancel(dosbox):
            self.wait_for_question(dosbox, 1)
            keyboard("space")               # the disk is still not there: asked again
            time.sleep(1)
            keyboard("Escape")

        self.run_dos([f"mount a {self.disk} -t floppy"], "A:\\VELLISK.COM", env=keyboard.env,
                     keys=cancel)
        self.assertFalse(self.outcome())
        self.assertEqual(self.written(), [], "neither PHOTO.JPG nor PHOTO.$$$")

    def keyboard(self):
        """Sends keys to DOSBox on a display of its own."""
        xvfb, xdotool = shutil.which("Xvfb"), shutil.which("xdotool")
        if not xvfb or not xdotool:
            self.fail("Xvfb and xdotool are needed to type at DOSBox")
        env = dict(os.environ, DISPLAY=self.start_xvfb(xvfb), SDL_AUDIODRIVER="dummy")
        focused = []

        def send(*keys):
            if not focused:
                subprocess.run([xdotool, "search", "--sync", "--class", "dosbox", "windowfocus",
                                "--sync"], env=env, check=True, stdout=subprocess.DEVNULL,
                               timeout=60)
                focused.append(True)
            for key in keys:
                subprocess.run([xdotool, "key", key], env=env, check=True)
                time.sleep(0.5)

        send.env = env
        return send

    def insert(self, whole, files):
        for name in os.listdir(self.disk):
            os.remove(os.path.join(self.disk, name))
        for name in files:
            shutil.copy(os.path.join(whole, name), self.disk)

    def wait_for_question(self, dosbox, number):
        """Until the pieces before `number` are read and closed: the program
        then asks for the disk that holds the next."""
        partial = os.path.join(self.out, "PHOTO.$$$")
        fds = f"/proc/{dosbox.pid}/fd"
        deadline = time.time() + 60
        while time.time() < deadline:
            # DOSBox holds back at most a buffer of what the program wrote.
            written = os.path.exists(partial) and os.path.getsize(partial) > number * PIECE - 65536
            reading = any(os.readlink(os.path.join(fds, fd)).startswith(self.disk)
                          for fd in os.listdir(fds))
            if written and not reading:
                time.sleep(1)
                return
            time.sleep(0.1)
        self.fail(f"piece {number} was never asked for: {os.listdir(self.out)}, "
                  f"{[os.readlink(os.path.join(fds, fd)) for fd in os.listdir(fds)]}")

    def start_xvfb(self, xvfb):
        read, write = os.pipe()
        server = subprocess.Popen([xvfb, "-displayfd", str(write), "-screen", "0", "800x600x24"],
                                  pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        self.addCleanup(lambda: (server.kill(), server.wait()))
        with os.fdopen(read) as number:
            return ":" + number.readline().strip()


if __name__ == "__main__":
    if not DOSBOX:
        print("dosbox is not installed")
        sys.exit(77)
    COM, VELLISK = sys.argv.pop(1), sys.argv.pop(1)
    unittest.main()
