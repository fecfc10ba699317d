"""--trace-page FILE against hostile set-ups, end to end: closed standard descriptors, signals at a
prompt, a reader that goes away, a file-size limit, odd and long names, devices, FIFOs, symlinks,
kept permission bits and folders that refuse. One table of cases; each run checks standard output,
standard error, the status, FILE's bytes and mode, and every name left in the folder."""

import os
import re
import resource
import select
import signal
import stat
import subprocess
import tempfile
import threading
import unittest
from dataclasses import dataclass, field
from typing import Callable, Optional

from sorter_runs import (EMULATOR, ILLEGAL, LENGTH_PROMPT, PROGRAMS, WINDOWS, expected, native,
                         path)

INPUT = b"3 5 1 4"
NOBODY = 65534
# Far beyond the moment a run at a prompt shows it.
PROMPT_SECONDS = 10


def usage(program, line):
    return "%s: %s\nTry '%s --help' for more information.\n" % (program, line, program)


def page_text(data):
    """Whether data is one whole page."""
    text = data.decode("utf-8", "replace")
    return text.startswith("<!DOCTYPE html>") and text.rstrip().endswith("</html>")


def listing(folder):
    """Every name below folder, as paths from it: what a run left there."""
    names = set()
    for top, folders, files in os.walk(folder):
        for name in folders + files:
            names.add(os.path.relpath(os.path.join(top, name), folder))
    return names


def old_file(mode):
    """A set-up: FILE exists as a regular file that holds b"old", with the given mode."""
    def make(folder):
        name = os.path.join(folder, "page.html")
        with open(name, "wb") as old:
            old.write(b"old")
        os.chmod(name, mode)
    return make


def symlink_into_sub(folder):
    os.mkdir(os.path.join(folder, "sub"))
    with open(os.path.join(folder, "sub", "target.html"), "wb") as old:
        old.write(b"old")
    os.chmod(os.path.join(folder, "sub", "target.html"), 0o640)
    os.symlink(os.path.join("sub", "target.html"), os.path.join(folder, "page.html"))


def dangling_symlink(folder):
    os.mkdir(os.path.join(folder, "sub"))
    os.symlink(os.path.join("sub", "new.html"), os.path.join(folder, "page.html"))


def device(minor):
    """A set-up: FILE is a new node of the memory device `minor` (3 is null, 7 full)."""
    def make(folder):
        try:
            os.mknod(os.path.join(folder, "page.html"), stat.S_IFCHR | 0o666,
                     os.makedev(1, minor))
        except PermissionError:
            raise unittest.SkipTest("no right to make a device node")
    return make


def link_to(target):
    return lambda folder: os.symlink(target, os.path.join(folder, "page.html"))


def fifo(folder):
    os.mkfifo(os.path.join(folder, "page.html"))


def read_only_folder_with_file(folder):
    """The folder holds a writable FILE, and the folder itself takes no new file."""
    os.chmod(folder, 0o755)
    inner = os.path.join(folder, "ro")
    os.mkdir(inner)
    with open(os.path.join(inner, "page.html"), "wb") as old:
        old.write(b"old")
    os.chmod(os.path.join(inner, "page.html"), 0o666)
    os.chmod(inner, 0o555)


def read_only_file(folder):
    os.chmod(folder, 0o777)
    old_file(0o444)(folder)


def unprivileged():
    """In the child: drop root's right to write anywhere, where the test runs as root."""
    if os.geteuid() == 0:
        os.setgroups([])
        os.setgid(NOBODY)
        os.setuid(NOBODY)


@dataclass
class Case:
    """One run: FILE, its set-up in a fresh folder (the run's current folder), how the program
    runs and what it must leave. `stdout` "dialogue" is the whole dialogue on INPUT; a `holds`
    of "page" means a whole page, "old" FILE untouched, None no FILE; `left` is every name the
    folder must hold afterwards."""
    name: str
    file: str = "page.html"
    prepare: Optional[Callable] = None
    how: str = "pipe"
    stdin: bytes = INPUT
    option: Optional[tuple] = None  # how FILE is given; ("--trace-page", file) when None
    args: tuple = ()  # the other arguments
    stdout: Optional[str] = "dialogue"
    stderr: str = ""
    status: int = 0
    holds: Optional[str] = "page"
    where: str = "page.html"  # where the page (or the old bytes) must be
    mode: Optional[int] = None
    left: set = field(default_factory=lambda: {"page.html"})
    unprivileged: bool = False


SIGNALS = ("SIGINT", "SIGTERM", "SIGHUP", "SIGQUIT", "SIGPIPE", "SIGXFSZ")
NAME_250 = "n" * 245 + ".html"
NAME_255 = "m" * 250 + ".html"
NAME_256 = "l" * 251 + ".html"
NEWLINE = "a\nb.html"

CASES = [
    Case("plain run"),
    Case("closed stdin", how="closed 0", stdin=b"", stdout=LENGTH_PROMPT + ILLEGAL),
    Case("closed stdout", how="closed 1", stdout="",
         stderr="%(program)s: cannot write to standard output: Bad file descriptor\n", status=1,
         holds=None, left=set()),
    Case("closed stderr with --trace", how="closed 2", args=("--trace",), stderr=""),
    Case("empty FILE after =", file="", option=("--trace-page=",), stdout="",
         stderr=usage("%(program)s", "option '--trace-page' requires a non-empty file name"),
         status=2, holds=None, left=set()),
    Case("empty FILE as the next argument", file="", stdout="",
         stderr=usage("%(program)s", "option '--trace-page' requires a non-empty file name"),
         status=2, holds=None, left=set()),
    Case("a name of 250 bytes", file=NAME_250, where=NAME_250, left={NAME_250}),
    Case("a name of 255 bytes", file=NAME_255, where=NAME_255, left={NAME_255}),
    Case("a name of 256 bytes", file=NAME_256, stdout="",
         stderr="%%(program)s: cannot write '%s': File name too long\n" % NAME_256, status=1,
         holds=None, left=set()),
    Case("a name with a newline", file=NEWLINE, where=NEWLINE, left={NEWLINE}),
    Case("a missing folder with a newline", file="no\nsuch/page.html", stdout="",
         stderr="%(program)s: cannot create a file in 'no'$'\\n''such': No such file or "
                "directory\n", status=1, holds=None, left=set()),
    Case("an escape sequence and a quote in a name", file="\x1b[31m'x/page.html", stdout="",
         stderr="%(program)s: cannot create a file in ''$'\\033''[31m'\\''x': No such file or "
                "directory\n", status=1, holds=None, left=set()),
    Case("a quote alone is quoted in double quotes", file="it's/page.html", stdout="",
         stderr="%(program)s: cannot create a file in \"it's\": No such file or directory\n",
         status=1, holds=None, left=set()),
    Case("an existing file of mode 0600 keeps it", prepare=old_file(0o600), mode=0o600),
    Case("an existing file of mode 0640 keeps it", prepare=old_file(0o640), mode=0o640),
    Case("a symlink: its target replaced, the link kept", prepare=symlink_into_sub,
         where="sub/target.html", mode=0o640, left={"page.html", "sub", "sub/target.html"}),
    Case("a dangling symlink: its target made", prepare=dangling_symlink, where="sub/new.html",
         left={"page.html", "sub", "sub/new.html"}),
    Case("a FIFO with a reader is written in place", prepare=fifo, how="fifo", holds="fifo"),
    Case("a copy of /dev/null is written in place", prepare=device(3), holds="device"),
    Case("a copy of /dev/full is written in place and fails", prepare=device(7),
         stderr="%(program)s: cannot write 'page.html': No space left on device\n", status=1,
         holds="device"),
    Case("/dev/null itself", file="/dev/null", holds=None, left=set(), unprivileged=True),
    # What /dev/stdout names: the pipe of standard output, behind a link of /proc.
    Case("a link to standard output's pipe is written after the dialogue",
         prepare=link_to("/proc/self/fd/1"), how="page on stdout", holds=None),
    Case("a folder that takes no file", file="ro/page.html", prepare=read_only_folder_with_file,
         stdout="", stderr="%(program)s: cannot create a file in 'ro': Permission denied\n",
         status=1, holds="old", where="ro/page.html", left={"ro", "ro/page.html"},
         unprivileged=True),
    Case("a FILE that may not be written", prepare=read_only_file, stdout="",
         stderr="%(program)s: cannot write 'page.html': Permission denied\n", status=1,
         holds="old", mode=0o444, unprivileged=True),
    Case("a reader of standard output that goes away", how="pipe closed",
         stdout=None, status=-signal.SIGPIPE, holds=None, left=set()),
    Case("a reader that goes away, FILE kept as it was", how="pipe closed",
         prepare=old_file(0o600), stdout=None, status=-signal.SIGPIPE, holds="old", mode=0o600),
    Case("a file-size limit on standard output", how="size limit", stdout=None,
         status=-signal.SIGXFSZ, holds=None, left=set()),
] + [
    Case("%s at a prompt" % name, how=name, stdout=None, status=-getattr(signal, name),
         holds=None, left=set()) for name in SIGNALS
] + [
    Case("SIGTERM at a prompt, FILE kept as it was", how="SIGTERM", prepare=old_file(0o600),
         stdout=None, status=-signal.SIGTERM, holds="old", mode=0o600),
]


def closing(fd):
    return lambda: os.close(fd)


def wait_for(stream, text, seconds=PROMPT_SECONDS):
    """What stream gives until it ends with text; fails the test after `seconds`."""
    got = b""
    while not got.endswith(text):
        ready, _, _ = select.select([stream], [], [], seconds)
        if not ready:
            raise AssertionError("no %r after %d s: %r" % (text, seconds, got[-200:]))
        chunk = os.read(stream.fileno(), 4096)
        if not chunk:
            raise AssertionError("the run ended before %r: %r" % (text, got[-200:]))
        got += chunk
    return got


def first_prompt(program):
    return ("arr[%d] = " % (1 if program == "heapsorter" else 0)).encode()


def run_case(case, program, folder):
    """Runs one case in folder; returns (stdout, stderr, status)."""
    option = case.option if case.option is not None else ("--trace-page", case.file)
    argv = EMULATOR + [os.path.abspath(path(program))] + list(option) + list(case.args)
    setup = unprivileged if case.unprivileged else None
    if case.how.startswith("closed "):
        setup = closing(int(case.how[-1]))
    if case.how in SIGNALS or case.how == "pipe closed":
        return signalled(case, program, argv, folder)
    if case.how == "size limit":
        return size_limited(case, argv, folder)
    reader = None
    if case.how == "fifo":
        reader = FifoReader(os.path.join(folder, case.file))
    process = subprocess.run(argv, input=case.stdin, capture_output=True, cwd=folder,
                             preexec_fn=setup, timeout=60, check=False)
    if reader is not None:
        reader.page = reader.finish()
    return process.stdout, process.stderr, process.returncode, reader


class FifoReader:
    """Reads a FIFO whole on a thread of its own, as `cat f > page.html &` would."""

    def __init__(self, name):
        self.name = name
        self.data = b""
        self.page = b""
        self.thread = threading.Thread(target=self.read, daemon=True)
        self.thread.start()

    def read(self):
        with open(self.name, "rb") as source:
            self.data = source.read()

    def finish(self):
        self.thread.join(60)
        return self.data


def no_core():
    """In the child: no core file, which SIGQUIT and SIGXFSZ would leave in the folder."""
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def signalled(case, program, argv, folder):
    """Starts the run, waits for its first element prompt with standard input open, then sends it
    the case's signal, or closes the reader of its standard output and lets it write again."""
    process = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, cwd=folder, preexec_fn=no_core)
    try:
        process.stdin.write(b"3 ")
        process.stdin.flush()
        shown = wait_for(process.stdout, first_prompt(program))
        if case.how == "pipe closed":
            process.stdout.close()
            process.stdin.write(b"5 ")
            process.stdin.flush()
        else:
            os.kill(process.pid, getattr(signal, case.how))
        status = process.wait(timeout=PROMPT_SECONDS)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        process.stdin.close()
    # qemu-user tells of a signal that dumps core on its own; that line is not the program's.
    stderr = re.sub(rb"(?m)^qemu: uncaught target signal .*\n", b"", process.stderr.read())
    process.stderr.close()
    if not process.stdout.closed:
        process.stdout.close()
    return shown, stderr, status, None


def size_limited(case, argv, folder):
    """A run whose standard output, a file in another folder, may not grow past 4 KiB."""
    stdin = b"100000 " + b"7 " * 100000
    with tempfile.TemporaryFile() as sink:
        process = subprocess.run(
            argv, input=stdin, stdout=sink, stderr=subprocess.PIPE, cwd=folder,
            preexec_fn=lambda: (no_core(),
                                resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))),
            timeout=60, check=False)
    return b"", process.stderr, process.returncode, None


@unittest.skipIf(WINDOWS, "descriptors, signals, FIFOs and modes are POSIX's")
class PageFileCases(unittest.TestCase):
    def test_every_case(self):
        for case in CASES:
            for program in PROGRAMS:
                with self.subTest(case.name, program=program), \
                        tempfile.TemporaryDirectory() as folder:
                    try:
                        self.check(case, program, folder)
                    finally:
                        # Let TemporaryDirectory remove what a case made read-only.
                        for top, folders, _ in os.walk(folder):
                            for name in folders:
                                os.chmod(os.path.join(top, name), 0o755)

    def check(self, case, program, folder):
        if case.unprivileged and os.geteuid() == 0:
            os.chmod(folder, 0o755)
        if case.prepare is not None:
            case.prepare(folder)
        stdout, stderr, status, reader = run_case(case, program, folder)
        stdout = stdout.decode("latin-1")
        if case.stdout == "dialogue":
            want = native(expected(program, [5, 1, 4]))
            if case.how == "page on stdout":
                self.assertTrue(stdout.startswith(want), stdout[:300])
                self.assertTrue(page_text(stdout[len(want):].encode("latin-1")))
            else:
                self.assertEqual(stdout, want)
        elif case.stdout is not None:
            self.assertEqual(stdout, case.stdout)
        elif case.how != "size limit":
            self.assertTrue(stdout.endswith(first_prompt(program).decode()), stdout)
        self.assertEqual(stderr.decode("latin-1"), case.stderr % {"program": program})
        self.assertEqual(status, case.status)
        self.assertEqual(listing(folder), case.left)
        target = os.path.join(folder, case.where)
        if case.holds == "page":
            with open(target, "rb") as page:
                self.assertTrue(page_text(page.read()))
            if case.file and case.where != case.file:
                self.assertTrue(os.path.islink(os.path.join(folder, case.file)))
        elif case.holds == "old":
            with open(target, "rb") as old:
                self.assertEqual(old.read(), b"old")
        elif case.holds == "fifo":
            self.assertTrue(stat.S_ISFIFO(os.lstat(target).st_mode))
            self.assertTrue(page_text(reader.page))
        if case.mode is not None:
            self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), case.mode)
        elif case.holds == "device":
            self.assertTrue(stat.S_ISCHR(os.lstat(target).st_mode))
        self.assertTrue(stat.S_ISCHR(os.stat("/dev/null").st_mode))

    def test_eight_runs_at_once_on_one_file(self):
        # Each run's temporary file is its own: all succeed, and one whole page is left.
        with tempfile.TemporaryDirectory() as folder:
            argv = EMULATOR + [os.path.abspath(path("quicksorter")), "--trace-page", "page.html"]
            runs = [subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, cwd=folder) for _ in range(8)]
            for process in runs:
                process.stdin.write(b"2000 " + b"9 -3 " * 1000)
            for process in runs:
                process.stdin.close()
            for process in runs:
                self.assertEqual((process.wait(timeout=60), process.stderr.read()), (0, b""))
                process.stderr.close()
            self.assertEqual(listing(folder), {"page.html"})
            with open(os.path.join(folder, "page.html"), "rb") as page:
                self.assertTrue(page_text(page.read()))

    def test_a_stale_file_of_any_name_blocks_nothing(self):
        # Files left by runs killed without a chance to clean up, temporary names' shapes
        # included, are left alone and do not stand in the way.
        stale = {"page.html.1-0.tmp", ".page-0000000000.tmp", ".page-zzzzzzzzzz.tmp"}
        with tempfile.TemporaryDirectory() as folder:
            for name in stale:
                open(os.path.join(folder, name), "wb").close()
            process = subprocess.run(EMULATOR + [os.path.abspath(path("heapsorter")),
                                                 "--trace-page", "page.html"],
                                     input=INPUT, capture_output=True, cwd=folder, timeout=60,
                                     check=False)
            self.assertEqual(process.returncode, 0)
            self.assertEqual(listing(folder), stale | {"page.html"})


if __name__ == "__main__":
    unittest.main(verbosity=2)
