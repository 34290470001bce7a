#!/usr/bin/python3
# Random screens through the frame writer under every terminal type, read back by the meter's
# terminal model: after every frame the model's screen is the frame, cell for cell.
import os
import subprocess
import sys

try:
    import pyte  # noqa: F401
except ImportError:
    print("python3-pyte is not installed: skipped (scripts/bootstrap --bench installs it)")
    sys.exit(77)

BUILD, SRC = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(SRC, "bench"))
import termscreen  # noqa: E402

ROWS, COLS = 25, 80
FRAMES = int(os.environ.get("KOV_FRAME_SOAK", "300"))
TERMS = ("xterm-256color", "xterm", "screen-256color", "tmux-256color", "vt100", "vt102", "linux")
RUNS = [(t, "C.UTF-8") for t in TERMS] + [("xterm-256color", "C"), ("screen-256color", "C"), ("linux", "C")]


def frames(term, locale, seed):
    """The soak's frames: (bytes sent, frame meant) in order."""
    env = dict(os.environ, TERM=term, LANG=locale, LC_ALL=locale)
    out = subprocess.run(
        [os.path.join(BUILD, "demos", "framesoak"), str(seed), str(FRAMES), str(ROWS), str(COLS)],
        env=env, capture_output=True, check=True,
    ).stdout
    at = 0
    if not out.startswith(b"bytes "):  # what the terminal is told before the first frame
        at = out.index(b"bytes ")
    prologue = out[:at]
    result = []
    while at < len(out):
        end = out.index(b"\n", at)
        n = int(out[at + 6 : end])
        sent = out[end + 1 : end + 1 + n]
        frame, at = termscreen.trace_frame(out, end + 1 + n)
        result.append((sent, frame))
    return prologue, result


def soak(term, locale, seed, plant=None):
    """The first frame the model shows otherwise than meant, as text, or None. With plant,
    that frame's meant screen has one cell changed (a fault the comparison must see)."""
    prologue, run = frames(term, locale, seed)
    screen, stream = termscreen.make(COLS, ROWS, term)
    stream.feed(prologue)
    for i, (sent, frame) in enumerate(run):
        stream.feed(sent)
        if plant == i:
            cells, cursor = frame
            row = list(cells[3])
            row[7] = row[7]._replace(data="@" if row[7].data != "@" else "%")
            frame = (cells[:3] + [tuple(row)] + cells[4:], cursor)
        diff = termscreen.differences(frame, termscreen.snapshot(screen))
        if diff:
            return "%s (%s) seed %d frame %d: %d cells differ, first %s" % (term, locale, seed, i, len(diff), diff[0])
    return None


def main():
    failures = []
    for n, (term, locale) in enumerate(RUNS):
        for seed in (n + 1, n + 101):
            problem = soak(term, locale, seed)
            if problem:
                failures.append(problem)
                print("FAIL: " + problem)
    if soak("xterm-256color", "C.UTF-8", 1, plant=FRAMES // 2) is None:
        failures.append("a planted difference went unnoticed")
        print("FAIL: a planted difference went unnoticed")
    if failures:
        sys.exit(1)
    print("ok: %d random frames each under %d terminal types shown as meant" % (FRAMES, len(TERMS)))


main()
