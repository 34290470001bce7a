#!/usr/bin/python3
# Start-up to the first frame with and without the progress store: recording off, a store made
# on this run, and one that holds a long history, each figure beside the unrecorded start-up.
import argparse
import os
import shutil
import signal
import sqlite3
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing of the meter's is left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import meter  # noqa: E402

HISTORY = 20000  # answers in the long history: a year of daily study
GROWTH = 1.10  # a store may cost the first frame at most the noise of a pty run


def first_frame_ms(kov, bank_dir, state):
    """Milliseconds from the start of the program to the end of its first frame."""
    s = meter.Session([kov], meter.TERMS[0], bank_dir, {"KOVTEST_STATE": state})
    try:
        first = s.first_frame()
        s.finish(meter.ESC)
    except BaseException:
        if s.proc.poll() is None:
            os.killpg(s.proc.pid, signal.SIGKILL)
        raise
    return first.seconds * 1000


def add_history(path, bank):
    """Fills a store the program made with answers, as a year of gradings would."""
    db = sqlite3.connect(path)
    with db:
        db.executemany(
            "INSERT INTO answers (bank, record, fingerprint, correct, time, mode) VALUES (?, ?, ?, ?, ?, 'study')",
            ((bank, 1 + i % 376, (i % 376) * 7919, i % 3 != 0, 1767225600 + i) for i in range(HISTORY)),
        )
    db.close()


def main():
    ap = argparse.ArgumentParser(description="Start-up to the first frame of the study guide with and without its "
                                 "progress store, in an 80x25 pseudo-terminal.")
    ap.add_argument("--build", help="build directory (default: ../build beside this file)")
    ap.add_argument("--rounds", type=int, default=15)
    args = ap.parse_args()
    kov = os.path.join(meter.find_build(args.build), "kovtest")
    # The scratch folder sits where the build does, on the disk a home folder would be on, so
    # that the store's syncs cost what they cost a user.
    work = tempfile.mkdtemp(prefix="kovstartup-", dir=os.path.dirname(os.path.abspath(kov)))
    try:
        bank_dir = os.path.join(work, "bank")
        os.mkdir(bank_dir)
        meter.write_bank(os.path.join(bank_dir, "kovdata"), meter.every_sixteenth)
        kept = os.path.join(work, "kept", "progress.db")
        first_frame_ms(kov, bank_dir, kept)  # makes the store, then its history goes in
        add_history(kept, os.path.join(bank_dir, "kovdata"))
        times = {"off": [], "new": [], "kept": []}
        for rnd in range(args.rounds):
            times["off"].append(first_frame_ms(kov, bank_dir, "off"))
            times["new"].append(first_frame_ms(kov, bank_dir, os.path.join(work, "new%d" % rnd, "progress.db")))
            times["kept"].append(first_frame_ms(kov, bank_dir, kept))
        off = meter.median(times["off"])
        print("%-56s %-14s %-30s" % ("start-up to the first frame (%s)" % meter.TERMS[0], "study guide", "target"))
        print("%-56s %-14s %-30s" % ("recording off (KOVTEST_STATE=off)", "%.1f ms" % off, "(the base)"))
        for key, label in (("new", "a store made on this run"), ("kept", "a store of %d answers" % HISTORY)):
            v = meter.median(times[key])
            print("%-56s %-14s %-30s %s" % (label, "%.1f ms" % v, "<= %.2f x off = %.1f ms" % (GROWTH, GROWTH * off),
                                            meter.verdict(v <= GROWTH * off)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
