#!/usr/bin/python3
# The terminal meter: the study guide and the programs a user might run instead, in an 80x25 pty;
# start-up, bytes against a direct redraw, replies, idle CPU, exit and memory beside their targets.
import argparse
import fcntl
import os
import re
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.dont_write_bytecode = True  # nothing of the meter's is left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import termscreen  # noqa: E402

ROWS, COLS = 25, 80
TERMS = ("xterm-256color", "xterm", "screen-256color")
QUIET = 0.05  # s of silence that ends a reply
START_QUIET = 0.3  # s of silence that ends the first frame
FIRST_BYTE = 10.0  # s a program may take to write anything

TAB, BACKTAB, ENTER, SPACE, ESC = b"\t", b"\x1b[Z", b"\r", b" ", b"\x1b"
# modifyOtherKeys (CSI > 4 ; 1 m) is not a rendition, but pyte would read it as one; a
# question about a private mode (CSI ? n $ p), which it would show as a "p".
PRIVATE_CSI = re.compile(rb"\x1b\[(?:>[0-9;]*[a-zA-Z]|\?[0-9;]*\$p)")

# ---- question banks


def record(answer, subject, number):
    texts = [
        "Question %d: what does the crew check first when the %s indication appears during the climb?"
        % (number, ["amber", "red", "white", "blue"][number % 4]),
        "Explanation %d: the checklist starts with the indication itself, then the system page." % number,
        "A. The system page and its synoptic display",
        "B. The circuit breakers behind the first officer's seat",
        "C. The indication itself and the matching checklist",
        "D. Nothing until the aircraft has levelled off",
    ]
    body = b"".join(t.encode("ascii").ljust(500, b"\0")[:500] for t in texts)
    return struct.pack("<hh", answer, subject) + body


def write_bank(path, subject_of, records=377):
    """Records 0 to records-1; record n has the subject subject_of(n) and answer 1 + n % 4."""
    with open(path, "wb") as f:
        for n in range(records):
            f.write(record(1 + n % 4, subject_of(n), n))


def every_sixteenth(n):
    return 1 + (n - 1) % 16 if n > 0 else 0


def only_first(n):
    return 1 if n == 1 else 2


# ---- one program in a pseudo-terminal


def cpu_ns(pid):
    try:
        with open("/proc/%d/schedstat" % pid) as f:
            return int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) * 10**9 // os.sysconf("SC_CLK_TCK")


class Session:
    def __init__(self, argv, term, cwd=None, extra_env=None):
        self.screen, self.stream = termscreen.make(COLS, ROWS, term)
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        env = dict(os.environ, TERM=term, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        for name in ("ESCDELAY", "TW_VID_SYS", "NO_COLOR", "COLUMNS", "LINES"):
            env.pop(name, None)
        env.update(extra_env or {})
        self.fd = master
        self.start = time.perf_counter()
        self.proc = subprocess.Popen(
            argv, stdin=slave, stdout=slave, stderr=slave, cwd=cwd, env=env, start_new_session=True, close_fds=True
        )
        os.close(slave)
        self.rss_kb = None
        self.idle_bytes = 0

    def read_burst(self, quiet, first=None):
        data = bytearray()
        last = None
        wait = first if first is not None else quiet
        while True:
            ready, _, _ = select.select([self.fd], [], [], wait)
            if not ready:
                break
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            data += chunk
            last = time.perf_counter()
            wait = quiet
        self.stream.feed(PRIVATE_CSI.sub(b"", bytes(data)))
        return bytes(data), last

    def first_frame(self):
        before = termscreen.snapshot(self.screen)
        data, last = self.read_burst(START_QUIET, FIRST_BYTE)
        if last is None:
            raise RuntimeError("no output at all")
        return Reply("first frame", last - self.start, len(data), before, termscreen.snapshot(self.screen))

    def key(self, label, keys):
        if self.screen.cursor_keys_application():
            keys = keys.replace(b"\x1b[A", b"\x1bOA").replace(b"\x1b[B", b"\x1bOB")
        before = termscreen.snapshot(self.screen)
        used = cpu_ns(self.proc.pid)
        sent = time.perf_counter()
        os.write(self.fd, keys)
        data, last = self.read_burst(QUIET)
        reply = Reply(label, (last - sent) if last else None, len(data), before, termscreen.snapshot(self.screen))
        reply.cpu_ns = cpu_ns(self.proc.pid) - used
        return reply

    def idle(self, seconds):
        """CPU time the program spends while nobody types, in percent of the interval."""
        used = cpu_ns(self.proc.pid)
        end = time.perf_counter() + seconds
        while (left := end - time.perf_counter()) > 0:
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                try:
                    self.idle_bytes += len(os.read(self.fd, 65536))
                except OSError:
                    break
        return (cpu_ns(self.proc.pid) - used) / (seconds * 1e9) * 100.0

    def peak_rss_kb(self):
        """The program's own high-water mark (the rusage of a child would count the meter's
        memory too, from before the exec)."""
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return None

    def finish(self, keys, timeout=2.0):
        """Sends keys that end the program; the time until it has exited (None when it had to
        be killed)."""
        self.rss_kb = self.peak_rss_kb()
        sent = time.perf_counter()
        os.write(self.fd, keys)
        took = None
        while time.perf_counter() - sent < timeout:
            pid, _ = os.waitpid(self.proc.pid, os.WNOHANG)
            if pid:
                took = time.perf_counter() - sent
                break
            ready, _, _ = select.select([self.fd], [], [], 0.0005)
            if ready:
                try:
                    os.read(self.fd, 65536)
                except OSError:
                    pass
        if took is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            os.waitpid(self.proc.pid, 0)
        self.proc.returncode = 0
        os.close(self.fd)
        return took


class Reply:
    def __init__(self, label, seconds, nbytes, before, after):
        self.label = label
        self.seconds = seconds
        self.nbytes = nbytes
        self.cost = termscreen.direct_cost(before, after)
        self.after = after
        self.default_bg = termscreen.default_background_cells(after)
        self.cpu_ns = None


# ---- what each program is asked to do


def guide_steps():
    """The study guide from its first screen: NEXT, EOF, PREV, a mark, a wrong answer graded
    with its explanation, the editor opened, typed into and left without saving. Focus order of the main
    page: subject list, four answers, Create Exams, Reset Choice, Edit Data, Reset Score,
    PREV, NEXT, BOF, EOF, Get/Grade, Quit; every button returns the focus to the list."""
    steps = [("Tab", TAB)] * 10 + [("NEXT", ENTER)]
    steps += [("Shift+Tab", BACKTAB)] * 3 + [("EOF", ENTER)]
    steps += [("Tab", TAB)] * 9 + [("PREV", ENTER)]
    steps += [("Tab", TAB), ("Space on a choice", SPACE)]
    steps += [("Shift+Tab", BACKTAB)] * 3 + [("grading", ENTER), ("explanation", SPACE), ("after grading", SPACE)]
    steps += [("Tab", TAB)] * 7 + [("opening the editor", ENTER)]
    # Editor page: number, subject, answer, then the question text editor.
    steps += [("Tab", TAB)] * 3 + [("typing in an editor", c) for c in (b"a", b"b", b"c", b"d", b"e")]
    steps += [("Tab", TAB)] * 6 + [("leaving the editor", ENTER)]
    # The text typed is not saved: the question box's Leave (a Tab from Save), back on the main
    # page, where Esc ends the program.
    steps += [("Tab in a question box", TAB), ("leaving without saving", ENTER)]
    return steps


def exam_steps():
    """A timed mock exam started from the main page: Create Exams (five Tabs from the list), the
    CCAS mark (two Tabs from Finished), 12 in the minutes field (seventeen Tabs on), then the
    four Tabs to Start Exam."""
    steps = [("Tab", TAB)] * 5 + [("opening the exam page", ENTER)]
    steps += [("Tab", TAB)] * 2 + [("Space on a mark", SPACE)]
    steps += [("Tab", TAB)] * 17 + [("typing a number", b"1"), ("typing a number", b"2")]
    steps += [("Tab", TAB)] * 4 + [("starting the exam", ENTER)]
    return steps


def exam_idle(kov, cwd, term):
    """CPU time and bytes of a running timed exam while nobody types: its clock ticks once a
    second from the event loop's idle hook, which must not cost more than a sleeping wait."""
    s = Session([kov], term, cwd, {"KOVTEST_STATE": "off", "KOVTEST_SEED": "1"})
    try:
        s.first_frame()
        for label, keys in exam_steps():
            s.key(label, keys)
        if b"Time left" not in termscreen.text(termscreen.snapshot(s.screen)).encode():
            raise RuntimeError("the exam did not start")
        cpu = s.idle(IDLE_SECONDS)
        s.finish(ESC)
    except BaseException:
        if s.proc.poll() is None:
            os.killpg(s.proc.pid, signal.SIGKILL)
        raise
    return cpu, s.idle_bytes


def next_steps(count):
    return [("Tab", TAB)] * 10 + [("NEXT", ENTER)] * count


CHECKLIST = ["CCAS", "ELECTRICAL", "FUEL", "POWER PLANT", "FIRE", "PNEUMATIC", "AIR CONDITIONING", "HYDRAULIC"]


def checklist_argv(prog):
    argv = [prog, "--checklist", "Subjects to study", "20", "60", "10"]
    for i, name in enumerate(CHECKLIST):
        argv += [str(i + 1), name, "off"]
    return argv


DOWN = b"\x1b[B"
CHECKLIST_STEPS = [("Down", DOWN)] * 4 + [("Space", SPACE)] * 2 + [("Tab", TAB)] * 2


class Program:
    def __init__(self, name, argv, steps, quit_keys, cwd=None):
        self.name, self.argv, self.steps, self.quit_keys, self.cwd = name, argv, steps, quit_keys, cwd

    def run(self, term, idle=0.0):
        s = Session(self.argv, term, self.cwd)
        try:
            run = {"first": s.first_frame(), "replies": [], "idle": None}
            if idle:
                run["idle"] = s.idle(idle)
                run["idle_bytes"] = s.idle_bytes
            for label, keys in self.steps:
                run["replies"].append(s.key(label, keys))
            run["exit"] = s.finish(self.quit_keys)
        except BaseException:
            if s.proc.poll() is None:
                os.killpg(s.proc.pid, signal.SIGKILL)
            raise
        run["rss_kb"] = s.rss_kb
        return run


# ---- figures


def median(xs):
    xs = [x for x in xs if x is not None]
    return statistics.median(xs) if xs else None


def ratio(replies):
    cost = sum(r.cost for r in replies)
    return sum(r.nbytes for r in replies) / cost if cost else None


class Figures:
    """Runs of each program under each terminal type, by round."""

    def __init__(self):
        self.runs = {}

    def add(self, prog, term, run):
        self.runs.setdefault((prog, term), []).append(run)

    def has(self, prog, term):
        return (prog, term) in self.runs

    def startup_ms(self, prog, term):
        return median(r["first"].seconds * 1000 for r in self.runs[(prog, term)])

    def first_ratio(self, prog, term):
        return median(ratio([r["first"]]) for r in self.runs[(prog, term)])

    def labels(self, prog, term):
        seen = []
        for r in self.runs[(prog, term)][0]["replies"]:
            if r.label not in seen:
                seen.append(r.label)
        return seen

    def key_ratio(self, prog, term, label):
        return median(ratio([x for x in r["replies"] if x.label == label]) for r in self.runs[(prog, term)])

    def key_bytes(self, prog, term, label):
        return median(
            statistics.mean(x.nbytes for x in r["replies"] if x.label == label) for r in self.runs[(prog, term)]
        )

    def key_cost(self, prog, term, label):
        return median(statistics.mean(x.cost for x in r["replies"] if x.label == label) for r in self.runs[(prog, term)])

    def key_ms(self, prog, term, label):
        return median(
            x.seconds * 1000 for r in self.runs[(prog, term)] for x in r["replies"] if x.label == label and x.seconds
        )

    def slowest(self, prog, term):
        times = [(self.key_ms(prog, term, lb), lb) for lb in self.labels(prog, term)]
        return max((t for t in times if t[0] is not None), default=(None, None))

    def all_keys_ratio(self, prog, term):
        return median(ratio(r["replies"]) for r in self.runs[(prog, term)])

    def exit_ms(self, prog, term):
        return median(r["exit"] * 1000 if r["exit"] is not None else None for r in self.runs[(prog, term)])

    def rss_mb(self, prog, term):
        return max(r["rss_kb"] for r in self.runs[(prog, term)]) / 1024.0

    def default_bg(self, prog):
        """The most cells of any screen of the program showing the terminal's background."""
        return max(x.default_bg for (p, _), runs in self.runs.items() if p == prog for r in runs
                   for x in [r["first"]] + r["replies"])

    def idle(self, prog, term):
        return [(r["idle"], r.get("idle_bytes", 0)) for r in self.runs[(prog, term)] if r["idle"] is not None]


def fmt(v, spec="%.2f", unit=""):
    return "-" if v is None else (spec % v) + unit


def verdict(ok):
    return "met" if ok else "NOT MET"


def report(fig, programs, extras):
    guide = "study guide"
    main = TERMS[0]
    others = [p for p in programs if p != guide]
    lines = []

    def row(figure, value, target, ok, beside=None):
        cols = "  ".join("%-10s" % (b if b is not None else "-") for b in (beside or []))
        lines.append("%-56s %-14s %-30s %-8s %s" % (figure, value, target, verdict(ok) if ok is not None else "", cols))

    header = "  ".join("%-10s" % p[:10] for p in others)
    lines.append("%-56s %-14s %-30s %-8s %s" % ("figure (%s unless named)" % main, guide, "target", "", header))
    base = fig.startup_ms("ncurses", main)
    su = fig.startup_ms(guide, main)
    row(
        "start-up to the first frame",
        fmt(su, "%.1f", " ms"),
        "<= 1.5 x ncurses = %s" % fmt(base * 1.5 if base else None, "%.1f", " ms"),
        su is not None and base is not None and su <= 1.5 * base,
        [fmt(fig.startup_ms(p, main), "%.1f", " ms") for p in others],
    )
    for term in TERMS:
        if not fig.has(guide, term):
            continue
        v = fig.first_ratio(guide, term)
        limit = FIRST_TARGETS.get(term, 1.0)
        row(
            "first frame, bytes / direct redraw, %s" % term,
            fmt(v),
            "<= %.2f" % limit,
            v is not None and v <= limit,
            [fmt(fig.first_ratio(p, term)) if fig.has(p, term) else None for p in others],
        )
    for term in TERMS:
        if not fig.has(guide, term):
            continue
        for label in fig.labels(guide, term):
            v = fig.key_ratio(guide, term, label)
            row(
                "%s, bytes / direct redraw, %s" % (label, term),
                "%s (%s/%s)"
                % (fmt(v), fmt(fig.key_bytes(guide, term, label), "%.0f"), fmt(fig.key_cost(guide, term, label), "%.0f")),
                "<= 1.00",
                v is not None and v <= 1.0,
            )
        v = median([fig.key_ratio(guide, term, lb) for lb in KEY_TARGETS if lb in fig.labels(guide, term)])
        peer = fig.all_keys_ratio("whiptail", term) if fig.has("whiptail", term) else None
        row(
            "median key reply, bytes / direct redraw, %s" % term,
            fmt(v),
            "<= 0.90" + (" and < whiptail %.2f" % peer if peer is not None else ""),
            v is not None and v <= 0.90 and (peer is None or v < peer),
            [fmt(fig.all_keys_ratio(p, term)) if fig.has(p, term) else None for p in others],
        )
    v = fig.default_bg(guide)
    row("cells showing the terminal's own background", "%d" % v, "0 (every cell its own colours)", v == 0)
    for label in fig.labels(guide, main):
        v = fig.key_ms(guide, main, label)
        row("%s, reply" % label, fmt(v, "%.2f", " ms"), "<= 1 ms median", v is not None and v <= 1.0)
    t, lb = fig.slowest(guide, main)
    row(
        "slowest reply (%s)" % lb,
        fmt(t, "%.2f", " ms"),
        "<= 1 ms median",
        t is not None and t <= 1.0,
        ["%s" % fmt(fig.slowest(p, main)[0], "%.2f", " ms") for p in others],
    )
    if "sparse" in extras:
        v = extras["sparse"]
        row("NEXT over 375 non-matching records", fmt(v, "%.2f", " ms"), "< 2.5 ms", v is not None and v < 2.5)
    idle = fig.idle(guide, main)
    if idle:
        cpu = max(c for c, _ in idle)
        row("idle CPU over %.0f s" % IDLE_SECONDS, "%.3f %%" % cpu, "0.00 %", round(cpu, 2) == 0.0)
        row("bytes written while idle", "%d" % max(b for _, b in idle), "0", max(b for _, b in idle) == 0)
    if "exam" in extras:
        cpu, nbytes = extras["exam"]
        row("idle CPU of a running timed exam over %.0f s" % IDLE_SECONDS, "%.3f %%" % cpu, "< 0.1 %", cpu < 0.1)
        row("bytes written meanwhile (its clock, once a second)", "%d" % nbytes, "(shown)", None)
    v = fig.exit_ms(guide, main)
    row("Esc to the end of the program", fmt(v, "%.1f", " ms"), "<= 50 ms", v is not None and v <= 50.0)
    v = max(fig.rss_mb(guide, t) for t in TERMS if fig.has(guide, t))
    row("peak RSS", fmt(v, "%.2f", " MB"), "< 8 MB", v < 8.0, [fmt(fig.rss_mb(p, main), "%.2f", " MB") for p in others])
    if "size" in extras:
        small, big = extras["size"]
        v = big / small if small and big else None
        row(
            "NEXT CPU time, %d-record file / 377 records" % BIG_RECORDS,
            fmt(v),
            "about 1 (no growth; < 1.25)",
            v is not None and v < 1.25,
        )
        small, big = extras["size_ms"]
        v = big / small if small and big else None
        row("NEXT reply, %d-record file / 377 records" % BIG_RECORDS, fmt(v), "(shown)", None)
    return "\n".join(lines)


# The first frame's bytes against a direct redraw, by terminal type (xterm's background
# colour erase lets a clear fill the commonest background; screen has none).
FIRST_TARGETS = {"xterm-256color": 0.85, "xterm": 0.85, "screen-256color": 0.90}
# The keys whose replies make the median.
KEY_TARGETS = ("Tab", "Shift+Tab", "NEXT", "PREV", "EOF", "Space on a choice", "grading", "typing in an editor")
IDLE_SECONDS = 5.0
BIG_RECORDS = 3000


def find_build(path):
    for p in (path, os.path.join(os.path.dirname(__file__), "..", "build")):
        if p and os.path.exists(os.path.join(p, "kovtest")):
            return os.path.abspath(p)
    sys.exit("meter: no build directory with kovtest (give --build)")


def dump_screens(directory, term, run):
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, "%s.txt" % term), "w") as f:
        for i, r in enumerate([run["first"]] + run["replies"]):
            f.write("## %d %s\n%s\n" % (i, r.label, termscreen.text(r.after)))
            f.write("## colours\n%s\n" % termscreen.colours(r.after))


def main():
    ap = argparse.ArgumentParser(
        description="Runs the study guide, a minimal ncurses program and, when installed, dialog and whiptail "
        "in an 80x25 pseudo-terminal and prints each figure beside its target."
    )
    ap.add_argument("--build", help="build directory (default: ../build beside this file)")
    ap.add_argument("--rounds", type=int, default=7)
    ap.add_argument("--terms", default=",".join(TERMS))
    ap.add_argument("--dump", help="write the guide's screens after every step to this directory")
    args = ap.parse_args()
    build = find_build(args.build)
    terms = [t for t in args.terms.split(",") if t]

    work = tempfile.mkdtemp(prefix="kovmeter-")
    # The guide records its gradings as for a user, in a store of the meter's own unless
    # KOVTEST_STATE names one (off: the start-up without a store, to compare).
    os.environ.setdefault("KOVTEST_STATE", os.path.join(work, "state", "progress.db"))
    try:
        dirs = {}
        for name, subject_of, records in (
            ("bank", every_sixteenth, 377),
            ("sparse", only_first, 377),
            ("big", every_sixteenth, BIG_RECORDS),
        ):
            dirs[name] = os.path.join(work, name)
            os.mkdir(dirs[name])
            write_bank(os.path.join(dirs[name], "kovdata"), subject_of, records)
        kov = os.path.join(build, "kovtest")
        programs = {
            "study guide": Program("study guide", [kov], guide_steps(), ESC, dirs["bank"]),
            "ncurses": Program("ncurses", [os.path.join(build, "bench", "ncbase")], [("Tab", TAB)] * 6, b"q"),
        }
        for prog in ("dialog", "whiptail"):
            path = shutil.which(prog)
            if path:
                programs[prog] = Program(prog, checklist_argv(path), CHECKLIST_STEPS, ESC + ESC)
        sizes = {
            "small": Program("small", [kov], next_steps(12), ESC, dirs["bank"]),
            "big": Program("big", [kov], next_steps(12), ESC, dirs["big"]),
        }
        sparse = Program("sparse", [kov], next_steps(1), ESC, dirs["sparse"])

        fig = Figures()
        extra_runs = {"small": [], "big": [], "sparse": []}
        for rnd in range(args.rounds):
            for term in terms:
                for name, prog in programs.items():
                    idle = IDLE_SECONDS if (rnd == 0 and term == TERMS[0] and name == "study guide") else 0.0
                    run = prog.run(term, idle)
                    fig.add(name, term, run)
                    if args.dump and rnd == 0 and name == "study guide":
                        dump_screens(args.dump, term, run)
            for name, prog in list(sizes.items()) + [("sparse", sparse)]:
                extra_runs[name].append(prog.run(TERMS[0]))
            print("meter: round %d of %d done" % (rnd + 1, args.rounds), file=sys.stderr)

        def next_ms(runs):
            return median(x.seconds * 1000 for r in runs for x in r["replies"] if x.label == "NEXT" and x.seconds)

        def next_cpu(runs):
            return median(x.cpu_ns for r in runs for x in r["replies"] if x.label == "NEXT")

        extras = {
            "sparse": next_ms(extra_runs["sparse"]),
            "size": (next_cpu(extra_runs["small"]), next_cpu(extra_runs["big"])),
            "size_ms": (next_ms(extra_runs["small"]), next_ms(extra_runs["big"])),
            "exam": exam_idle(kov, dirs["bank"], TERMS[0]),
        }
        print(report(fig, list(programs), extras))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
