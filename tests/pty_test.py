"""Both programs on a real pseudo-terminal, answered the way a person answers: each reply is typed
only after its prompt has appeared, so a prompt left in a buffer shows up as a time-out."""

import os
import pty
import select
import subprocess
import time
import unittest

from sorter_runs import EMULATOR, PROFILES, PROGRAMS, WINDOWS, path

# How long a prompt may take to appear. Generous: the machine is shared, and a prompt that never
# comes would still fail the test, only later.
PROMPT_SECONDS = 20


class Terminal:
    """A program started on the slave side of a new pseudo-terminal."""

    def __init__(self, program, args=()):
        self.master, slave = pty.openpty()
        self.process = subprocess.Popen(EMULATOR + [path(program)] + list(args), stdin=slave,
                                        stdout=slave, stderr=slave, close_fds=True)
        os.close(slave)
        self.seen = b""

    def wait_for(self, text):
        """Reads the screen until `text` has appeared after everything waited for before."""
        want = text.encode()
        deadline = time.monotonic() + PROMPT_SECONDS
        while want not in self.seen:
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([self.master], [], [], remaining)[0]:
                raise AssertionError("%r did not appear; the screen shows %r" % (text, self.seen))
            try:
                chunk = os.read(self.master, 4096)
            except OSError:  # the program ended and the terminal closed
                chunk = b""
            if not chunk:
                raise AssertionError("the program ended before %r; the screen shows %r"
                                     % (text, self.seen))
            self.seen += chunk
        self.seen = self.seen[self.seen.index(want) + len(want):]

    def type(self, line):
        os.write(self.master, line.encode() + b"\n")

    def close(self):
        """Waits for the program to end and returns its exit status."""
        status = self.process.wait(timeout=PROMPT_SECONDS)
        self.release()
        return status

    def release(self):
        """Ends the program if it still runs and closes the terminal; safe to call again, so that a
        failed check leaves neither a child nor a descriptor behind."""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.master >= 0:
            os.close(self.master)
            self.master = -1


@unittest.skipIf(WINDOWS, "needs a POSIX pseudo-terminal")
class PseudoTerminal(unittest.TestCase):
    def start(self, program, args=()):
        """A program on a new terminal, released when the test ends, whatever its checks found."""
        terminal = Terminal(program, args)
        self.addCleanup(terminal.release)
        return terminal

    def test_each_prompt_is_visible_before_the_program_waits(self):
        for program in PROGRAMS:
            base, input_caption, result_caption, descending = PROFILES[program]
            elements = [5, -1, 4]
            with self.subTest(program=program):
                terminal = self.start(program)
                terminal.wait_for("Please enter the length (number of elements) of the input array: ")
                terminal.type(str(len(elements)))
                terminal.wait_for("(each element must be an integer within the range of int type).")
                for k, element in enumerate(elements):
                    terminal.wait_for("arr[%d] = " % (base + k))
                    terminal.type(str(element))
                # The terminal writes each line end as CR LF.
                terminal.wait_for(input_caption + "5,-1,4\r\n")
                ordered = ",".join(map(str, sorted(elements, reverse=descending)))
                terminal.wait_for(result_caption + ordered + "\r\n")
                self.assertEqual(terminal.close(), 0)

    def test_trace_stands_between_the_echo_and_the_result(self):
        # Standard output and standard error are the same terminal: the trace's lines must appear
        # after the echo of the input and before the result, each in turn.
        traces = {
            "heapsorter": ["sift_down(arr, 2, 3): 5,1,4", "sift_down(arr, 1, 3): 1,5,4",
                           "build_heap(arr, 3): 1,5,4", "swap_root(arr, 3): 4,5,1",
                           "sift_down(arr, 1, 2): 4,5,1", "swap_root(arr, 2): 5,4,1"],
            "quicksorter": ["partition(arr, 0, 2) -> 1: 1,4,5"],
        }
        for program in PROGRAMS:
            base, input_caption, result_caption, descending = PROFILES[program]
            with self.subTest(program=program):
                terminal = self.start(program, ["--trace"])
                terminal.wait_for("input array: ")
                terminal.type("3")
                for k, element in enumerate([5, 1, 4]):
                    terminal.wait_for("arr[%d] = " % (base + k))
                    terminal.type(str(element))
                terminal.wait_for(input_caption + "5,1,4\r\n")
                for line in traces[program]:
                    terminal.wait_for(line + "\r\n")
                terminal.wait_for(result_caption + ("5,4,1" if descending else "1,4,5") + "\r\n")
                self.assertEqual(terminal.close(), 0)

    def test_end_of_input_typed_at_the_length_prompt(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                terminal = self.start(program)
                terminal.wait_for("input array: ")
                os.write(terminal.master, b"\x04")  # Ctrl-D on an empty line: end of input
                terminal.wait_for("Illegal input array length!\r\n")
                self.assertEqual(terminal.close(), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
