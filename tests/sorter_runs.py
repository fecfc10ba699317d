"""Runs the built programs through real pipes, for the end-to-end tests.

Every test script takes the folder of the built programs as its first argument; without one it
runs those of the check build, build/check in the repository. The environment may add
SORTERS_EMULATOR (a command that runs a cross build, such as wine or qemu-aarch64),
SORTERS_WINDOWS (set for a Windows build: .exe names, CR LF line ends) and SORTERS_SANITIZED
(set for sanitizer builds, whose address-space needs rule out some limits).
"""

import os
import resource
import shlex
import subprocess
import sys
from dataclasses import dataclass

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN_DIR = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(REPOSITORY, "build", "check")
EMULATOR = shlex.split(os.environ.get("SORTERS_EMULATOR", ""))
SANITIZED = bool(os.environ.get("SORTERS_SANITIZED"))
WINDOWS = bool(os.environ.get("SORTERS_WINDOWS")) or os.name == "nt"
SUFFIX = ".exe" if WINDOWS else ""

PROGRAMS = ("heapsorter", "quicksorter")
# Every build of each program: the installed one, the one with 16-byte buffers, the plain streams.
VARIANTS = ("", "tiny", "streams")

LENGTH_PROMPT = "Please enter the length (number of elements) of the input array: "
ILLEGAL = "Illegal input array length!\n"
INSTRUCTIONS = ("Please enter each element in the array\n"
                "(each element must be an integer within the range of int type).\n")

# What tells the two programs apart: the first element number, the captions and the order.
PROFILES = {
    "heapsorter": (1, "The input array arr[] is: ", "After heapsort, the sorted array arr[] is: ", True),
    "quicksorter": (0, "The input arr[] is: ", "After quicksort, the sorted array arr[] is: ", False),
}


def path(program, variant=""):
    """The built program, or one of its test variants ("streams", "tiny")."""
    name = program + ("-" + variant if variant else "")
    return os.path.join(BIN_DIR, name + SUFFIX)


def expected(program, elements):
    """The whole standard output of a run that accepted len(elements) and holds these elements
    after its reads, with the Unix line ends; `native` turns them into the platform's."""
    base, input_caption, result_caption, descending = PROFILES[program]
    prompts = "".join("arr[%d] = " % (base + k) for k in range(len(elements)))
    joined = ",".join(map(str, elements))
    ordered = ",".join(map(str, sorted(elements, reverse=descending)))
    return (LENGTH_PROMPT + INSTRUCTIONS + prompts + input_caption + joined + "\n"
            + result_caption + ordered + "\n")


def native(text):
    """Text as the program writes it on this platform: CR LF line ends on Windows."""
    return text.replace("\n", "\r\n") if WINDOWS else text


@dataclass
class Run:
    stdout: str
    stderr: str
    status: int


def limit(which, value):
    """A run's setup that lowers one resource limit to `value` in the child only."""
    return lambda: resource.setrlimit(which, (value, value))


def run(program, stdin_bytes=b"", variant="", setup=None, stdout=None, timeout=120, args=(),
        stderr=None):
    """Runs a program with the command-line arguments `args` and stdin_bytes on a pipe, and returns
    what it wrote. `setup` runs in the child just before the program starts (to set a limit or
    close a descriptor); stdout and stderr may redirect those streams to file objects, in which
    case Run.stdout or Run.stderr is empty."""
    process = subprocess.run(
        EMULATOR + [path(program, variant)] + list(args),
        input=stdin_bytes,
        stdout=stdout if stdout is not None else subprocess.PIPE,
        stderr=stderr if stderr is not None else subprocess.PIPE,
        preexec_fn=setup,
        timeout=timeout,
        check=False,
    )
    out = process.stdout.decode("latin-1") if process.stdout is not None else ""
    err = process.stderr.decode("latin-1") if process.stderr is not None else ""
    return Run(out, err, process.returncode)


# Far beyond the moment a run that does not wait ends; reached only by a run that waits forever.
HANG_SECONDS = 10


def run_with_open_input(argv, stdout, stdin_bytes=b"", setup=None):
    """Starts argv with stdin_bytes on a pipe that then stays open, silent, until the run has
    ended. Returns (status, stderr), or fails the test when the run waits for more input."""
    process = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=stdout,
                               stderr=subprocess.PIPE, preexec_fn=setup)
    try:
        if stdin_bytes:
            process.stdin.write(stdin_bytes)
            process.stdin.flush()
        status = process.wait(timeout=HANG_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise AssertionError("%s still waits for input %d s after it started" % (argv, HANG_SECONDS))
    finally:
        process.stdin.close()
    stderr = process.stderr.read().decode("latin-1")
    process.stderr.close()
    return status, stderr
