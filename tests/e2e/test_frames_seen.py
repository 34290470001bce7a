#!/usr/bin/python3
# What a terminal shows of the study guide, cell for cell, against the frames the program meant
# it to show (KOV_FRAME_TRACE): read by the meter's terminal model and by tmux, under every TERM.
import concurrent.futures
import fcntl
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

try:
    import pyte.charsets
except ImportError:
    print("python3-pyte is not installed: skipped (scripts/bootstrap --bench installs it)")
    sys.exit(77)

BUILD, SRC = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(SRC, "bench"))
import meter  # noqa: E402
import termscreen  # noqa: E402

ROWS, COLS = 25, 80
TERMS = ("xterm-256color", "xterm", "screen-256color", "tmux-256color", "vt100", "vt102", "linux")
QUIET = 0.1  # s of silence that ends a reply
F1, PGDN = b"\x1bOP", b"\x1b[6~"
# The meter's steps, then the help window opened, paged and closed.
STEPS = meter.guide_steps() + [("help", F1), ("help, next page", PGDN), ("help closed", meter.ESC)]
FAILURES = []


def fail(what):
    FAILURES.append(what)
    print("FAIL: " + what)


# ---- the frames the program meant to show


def last_frame(path):
    """The last frame of a trace as (cells by row, cursor or None)."""
    with open(path, "rb") as f:
        return termscreen.last_trace_frame(f.read())


differences = termscreen.differences


# ---- the program in a pseudo-terminal, read by the terminal model


def run_dir(work, name):
    """A directory of a run's own, with the question bank, its trace and its progress store."""
    path = os.path.join(work, name)
    os.mkdir(path)
    shutil.copy(os.path.join(work, "kovdata"), path)
    return path


def program_env(term, trace, locale):
    env = dict(os.environ, TERM=term, LANG=locale, LC_ALL=locale, KOV_FRAME_TRACE=trace,
               KOVTEST_STATE=os.path.join(os.path.dirname(trace), "progress.db"))
    for name in ("ESCDELAY", "TW_VID_SYS", "NO_COLOR", "COLUMNS", "LINES", "TMUX"):
        env.pop(name, None)
    return env


def read_quiet(fd, quiet, first=5.0):
    data = bytearray()
    wait = first
    while True:
        ready, _, _ = select.select([fd], [], [], wait)
        if not ready:
            return bytes(data)
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return bytes(data)
        if not chunk:
            return bytes(data)
        data += chunk
        wait = quiet


SYNC_QUERY, SYNC_ANSWER = b"\x1b[?2026$p", b"\x1b[?2026;2$y"
SYNC_ON, SYNC_OFF = b"\x1b[?2026h", b"\x1b[?2026l"


def model_run(term, work, locale, drop_at=None, sync=False):
    """Drives the program through STEPS in a pty; the differences after each step. With drop_at,
    the first glyph byte sent after that step's first byte is dropped on the way (a planted fault).
    With sync the terminal answers that it has synchronized output, and every later frame must
    come inside it; without, none may."""
    work = run_dir(work, "pty-%s-%s-%s-%s" % (term, locale, drop_at, sync))
    trace = os.path.join(work, "trace")
    screen, stream = termscreen.make(COLS, ROWS, term)
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
    proc = subprocess.Popen(
        [os.path.join(BUILD, "kovtest")], stdin=slave, stdout=slave, stderr=slave, cwd=work,
        env=program_env(term, trace, locale), start_new_session=True,
    )
    os.close(slave)
    found = []
    try:
        for i, (label, keys) in enumerate([("first frame", b"")] + STEPS):
            if keys:
                if screen.cursor_keys_application():
                    keys = keys.replace(b"\x1b[A", b"\x1bOA").replace(b"\x1b[B", b"\x1bOB")
                os.write(master, keys)
            raw = read_quiet(master, QUIET)
            if i == 0:
                if SYNC_QUERY not in raw:
                    found.append("%s: no question about synchronized output" % term)
                if sync:
                    os.write(master, SYNC_ANSWER)
            elif sync and raw and not (raw.startswith(SYNC_ON) and raw.endswith(SYNC_OFF)):
                found.append("%s after %s: a frame outside synchronized output: %r" % (term, label, raw[:40]))
            if not sync and SYNC_ON in raw:
                found.append("%s after %s: synchronized output on a terminal without it" % (term, label))
            data = meter.PRIVATE_CSI.sub(b"", raw)
            if drop_at == i:
                data = drop_glyph(data)
            stream.feed(data)
            frame = last_frame(trace)
            diff = differences(frame, termscreen.snapshot(screen)) if frame else ["no frame traced"]
            if diff:
                found.append("%s after %s: %d cells differ, first %s" % (term, label, len(diff), diff[0]))
    finally:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
        os.close(master)
    return found


def drop_glyph(data):
    """The bytes with one printable character outside any escape sequence left out."""
    i = 0
    while i < len(data):
        b = data[i]
        if b == 0x1B:
            j = i + 1
            if j < len(data) and data[j] == ord("["):
                j += 1
                while j < len(data) and not (0x40 <= data[j] <= 0x7E):
                    j += 1
            elif j < len(data) and data[j] in b"()":
                j += 1
            i = j + 1
            continue
        if 0x21 <= b < 0x7F:
            return data[:i] + data[i + 1 :]
        i += 1
    return data


# ---- the program in tmux, read back with capture-pane


def tmux_run(term, work, locale):
    work = run_dir(work, "tmux-%s-%s" % (term, locale))
    sock = os.path.join(work, "tmux")
    trace = os.path.join(work, "trace")

    def tm(*args, **kw):
        return subprocess.run(["tmux", "-S", sock, "-f", "/dev/null"] + list(args), capture_output=True, **kw)

    env = program_env(term, trace, locale)
    assigns = ["%s=%s" % (k, env[k]) for k in ("TERM", "LANG", "LC_ALL", "KOV_FRAME_TRACE", "KOVTEST_STATE")]
    tm("new-session", "-d", "-s", "demo", "-x", str(COLS), "-y", str(ROWS), "-c", work,
       "env -u TMUX %s %s; sleep 600" % (" ".join(assigns), os.path.join(BUILD, "kovtest")))
    tm("set-option", "-t", "demo", "status", "off")
    found = []
    try:
        for label, keys in [("first frame", b"")] + STEPS:
            if keys:
                tm("send-keys", "-t", "demo", "-H", *("%02x" % b for b in keys))
            end = time.monotonic() + 3.0
            diff = ["no frame traced"]
            while time.monotonic() < end:
                time.sleep(0.05)
                frame = last_frame(trace) if os.path.exists(trace) else None
                if not frame:
                    continue
                capture = tm("capture-pane", "-p", "-e", "-N", "-t", "demo").stdout
                diff = differences(frame, pane_snapshot(capture, term))
                if not diff:
                    break
            if diff:
                found.append("tmux %s after %s: %d cells differ, first %s" % (term, label, len(diff), diff[0]))
    finally:
        tm("kill-server")
    return found


def pane_snapshot(capture, term):
    """capture-pane's lines (colours carried from one line to the next) read by the model."""
    screen, stream = termscreen.make(COLS, ROWS, "screen")
    lines = capture.split(b"\n")[:ROWS]
    stream.feed(b"".join(b"\x1b[%d;1H" % (y + 1) + line for y, line in enumerate(lines)))
    rows, _, _ = termscreen.snapshot(screen)
    return rows, (-1, -1), True


def main():
    work = tempfile.mkdtemp(prefix="kovframes-")
    try:
        subprocess.run(
            [os.path.join(BUILD, "kovbank"), "build", os.path.join(SRC, "data", "questions.csv"),
             os.path.join(work, "kovdata")],
            check=True, stdout=subprocess.DEVNULL,
        )
        runs = [(t, "C.UTF-8") for t in TERMS] + [("xterm-256color", "C"), ("vt100", "C")]
        jobs = [(model_run, (t, work, loc), {}, loc) for t, loc in runs]
        jobs.append((model_run, ("xterm-256color", work, "C.UTF-8"), {"sync": True}, "C.UTF-8, synchronized"))
        if shutil.which("tmux"):
            jobs += [(tmux_run, (t, work, loc), {}, loc) for t, loc in runs]
        else:
            print("tmux is not installed: its half skipped")
        # A dropped glyph is seen: the comparison itself can fail.
        planted = (model_run, ("xterm-256color", work, "C.UTF-8"), {"drop_at": len(STEPS) - 2}, None)
        # The runs mostly wait for the program's replies: a few side by side.
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            futures = [(pool.submit(f, *a, **kw), what) for f, a, kw, what in jobs + [planted]]
            for future, what in futures[:-1]:
                for problem in future.result():
                    fail("%s (%s)" % (problem, what))
            if not futures[-1][0].result():
                fail("a glyph dropped on the way to the terminal went unnoticed")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if FAILURES:
        sys.exit(1)
    print("ok: every frame shown as meant under %d terminal types" % len(TERMS))


main()
