"""Runs one command once and prints "<wall seconds> <peak RSS KiB> <exit code>" on one line.

Usage: python3 -S -I launch.py STDIN_FILE PROGRAM [ARG ...]
The command reads STDIN_FILE and writes to /dev/null; stderr is passed through.

Why a separate, small interpreter: Linux starts a child's ru_maxrss at the resident size of the
process it was forked from (the old memory is counted when exec replaces it). Forked from the
benchmark's own process, which holds whole inputs in memory, a program's small peak would vanish
under that floor. This file imports only os, sys and time, and forks with os.fork rather than a
vfork-style spawn, which would count the whole parent instead of only the pages it copies.
"""

import os
import sys
import time

# Status of a child that could not exec its program, as a shell reports it.
EXEC_FAILED = 127


def run(stdin_path: str, command: list[str]) -> tuple[float, int, int]:
    """Returns (wall seconds from fork to reap, the child's ru_maxrss in KiB, its exit code)."""
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        try:
            os.dup2(os.open(stdin_path, os.O_RDONLY), 0)
            os.dup2(os.open(os.devnull, os.O_WRONLY), 1)
            os.execv(command[0], command)
        finally:
            os._exit(EXEC_FAILED)
    _, status, usage = os.wait4(pid, 0)
    elapsed = time.perf_counter() - start
    return elapsed, usage.ru_maxrss, os.waitstatus_to_exitcode(status)


if __name__ == "__main__":
    seconds, maxrss_kib, code = run(sys.argv[1], sys.argv[2:])
    print(f"{seconds:.6f} {maxrss_kib} {code}")
