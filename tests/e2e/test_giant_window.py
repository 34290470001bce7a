#!/usr/bin/python3
# The study guide in a pseudo-terminal resized to windows far past any screen (rows or columns
# of 32,768 and more, 10,000 x 10,000): it stays alive and small, redraws, and ends on SIGTERM;
# in a window taller than the row a hidden cursor is parked on, that cursor stays hidden.
import fcntl
import os
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

BUILD, SRC = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
KOVTEST = os.path.join(BUILD, "kovtest")


def fail(what):
    print("FAIL: " + what)
    sys.exit(1)


class Pty:
    def __init__(self, rows, cols, cwd):
        master, slave = os.openpty()
        self.fd = master
        self.set_size(rows, cols)
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        for name in ("ESCDELAY", "TW_VID_SYS", "NO_COLOR", "COLUMNS", "LINES"):
            env.pop(name, None)
        self.proc = subprocess.Popen(
            [KOVTEST], stdin=slave, stdout=slave, stderr=slave, cwd=cwd, env=env, start_new_session=True
        )
        os.close(slave)
        self.out = bytearray()

    def set_size(self, rows, cols):
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))

    def resize(self, rows, cols):
        self.set_size(rows, cols)
        self.proc.send_signal(signal.SIGWINCH)

    def read_for(self, seconds):
        end = time.monotonic() + seconds
        while (left := end - time.monotonic()) > 0:
            ready, _, _ = select.select([self.fd], [], [], left)
            if not ready:
                break
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            self.out += chunk

    def await_text(self, text, what, seconds=5.0):
        start = len(self.out)
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.read_for(0.05)
            if text in self.out[start:]:
                return
            if self.proc.poll() is not None:
                fail("%s: the program ended with %s" % (what, self.proc.returncode))
        fail("%s: %r never shown" % (what, text))

    def peak_rss_kb(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0


def main():
    work = tempfile.mkdtemp(prefix="kovgiant-")
    bank = os.path.join(work, "kovdata")
    subprocess.run(
        [os.path.join(BUILD, "kovbank"), "build", os.path.join(SRC, "data", "questions.csv"), bank],
        check=True,
        stdout=subprocess.DEVNULL,
    )
    # A window taller than the row the toolkit parks a hidden cursor on: the main page's
    # cursor stays hidden.
    tall = Pty(60, 80, work)
    try:
        tall.await_text(b"KOV 55 Study Guide", "the first screen in a window of 80 x 60")
        tall.read_for(0.3)
        if b"\x1b[?25h" in tall.out or b"\x1b[?25l" not in tall.out:
            fail("the hidden cursor shows in a window of 80 x 60")
    finally:
        os.killpg(tall.proc.pid, signal.SIGKILL)
        tall.proc.wait()
        os.close(tall.fd)
    t = Pty(25, 80, work)
    try:
        t.await_text(b"KOV 55 Study Guide", "the first screen")
        for rows, cols in ((32768, 80), (25, 32768), (65535, 65535), (10000, 10000)):
            t.resize(rows, cols)
            t.read_for(0.3)
            if t.proc.poll() is not None:
                fail("a window of %d x %d ended the program with %s" % (cols, rows, t.proc.returncode))
        rss = t.peak_rss_kb()
        if rss > 64 * 1024:
            fail("the giant windows grew the program to %d kB" % rss)
        t.resize(25, 80)
        t.await_text(b"KOV 55 Study Guide", "the screen after the window came back to 80 x 25")

        # A terminating signal right behind a giant resize ends the program at once, the
        # terminal restored.
        t.resize(10000, 10000)
        t.proc.send_signal(signal.SIGTERM)
        sent = time.monotonic()
        while t.proc.poll() is None and time.monotonic() - sent < 2.0:
            t.read_for(0.02)
        if t.proc.poll() is None:
            fail("SIGTERM after a resize to 10000 x 10000 did not end the program within 2 s")
        if t.proc.returncode != 128 + signal.SIGTERM:
            fail("SIGTERM ended the program with %s" % t.proc.returncode)
        t.read_for(0.2)
        rmcup = subprocess.run(["tput", "-T", "xterm-256color", "rmcup"], capture_output=True).stdout
        if not rmcup or not t.out.endswith(rmcup):
            fail("the terminal was not given back (the last bytes: %r)" % bytes(t.out[-40:]))
    finally:
        if t.proc.poll() is None:
            os.killpg(t.proc.pid, signal.SIGKILL)
            t.proc.wait()
        os.close(t.fd)
        subprocess.run(["rm", "-rf", work])
    print("ok: giant windows")


main()
