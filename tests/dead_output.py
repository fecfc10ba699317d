"""A run whose standard output has died must not wait for input: with standard input a pipe that
stays open and silent, every build of each program ends on its own with one line on standard error
and status 1, or by SIGPIPE or SIGXFSZ where the Unix default has it so."""

import os
import resource
import signal
import subprocess
import tempfile
import unittest

from sorter_runs import EMULATOR, PROGRAMS, VARIANTS, WINDOWS, path, run_with_open_input


def command(program, variant):
    """The command line that starts one build of a program, under the emulator of a cross build."""
    return EMULATOR + [path(program, variant)]


def closed_output():
    os.close(1)


def file_size_limit():
    resource.setrlimit(resource.RLIMIT_FSIZE, (64 << 10, 64 << 10))


def file_size_limit_without_sigxfsz():
    # With SIGXFSZ ignored, the write that crosses the limit fails with EFBIG instead.
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    file_size_limit()


@unittest.skipIf(WINDOWS, "descriptors, limits and signals are POSIX's")
class DeadOutput(unittest.TestCase):
    def test_output_dead_before_the_length_is_read(self):
        # name -> (the file standard output starts on, what the child does to it, the reason)
        cases = {
            "closed": (os.devnull, closed_output, "Bad file descriptor"),
            "full disk": ("/dev/full", None, "No space left on device"),
        }
        for name, (target, setup, reason) in cases.items():
            for program in PROGRAMS:
                for variant in VARIANTS:
                    with self.subTest(name, program=program, variant=variant), \
                            open(target, "wb") as out:
                        status, stderr = run_with_open_input(command(program, variant), out,
                                                             setup=setup)
                        self.assertEqual(stderr, "%s: cannot write to standard output: %s\n"
                                         % (program, reason))
                        self.assertEqual(status, 1)

    def test_output_dead_among_the_element_prompts(self):
        # The length and the first elements arrive; the prompts outgrow the file-size limit long
        # before the rest of the elements, which never come.
        stdin = b"1000000\n" + b"7 " * 20000
        for program in PROGRAMS:
            for variant in VARIANTS:
                with self.subTest(program=program, variant=variant), \
                        tempfile.TemporaryFile() as sink:
                    status, stderr = run_with_open_input(command(program, variant), sink, stdin,
                                                         setup=file_size_limit_without_sigxfsz)
                    self.assertEqual(stderr, "%s: cannot write to standard output: "
                                     "File too large\n" % program)
                    self.assertEqual(status, 1)

    def test_unix_default_signals_end_the_run(self):
        # A reader that goes away ends the run by SIGPIPE, a file-size limit by SIGXFSZ: the
        # programs keep the default action of both, as a well-behaved filter does.
        stdin = b"1000000\n" + b"7 " * 20000
        for program in PROGRAMS:
            for variant in VARIANTS:
                with self.subTest("reader gone", program=program, variant=variant):
                    reader, writer = os.pipe()
                    os.close(reader)
                    try:
                        status, stderr = run_with_open_input(command(program, variant), writer)
                    finally:
                        os.close(writer)
                    self.assertEqual((status, stderr), (-signal.SIGPIPE, ""))
                with self.subTest("file size limit", program=program, variant=variant), \
                        tempfile.TemporaryFile() as sink:
                    status, stderr = run_with_open_input(command(program, variant), sink, stdin,
                                                         setup=file_size_limit)
                    self.assertEqual((status, stderr), (-signal.SIGXFSZ, ""))

if __name__ == "__main__":
    unittest.main(verbosity=2)
