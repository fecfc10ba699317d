"""End-to-end transcripts: each program run on real pipes, its standard output compared byte for
byte, its standard error and exit status checked."""

import os
import resource
import signal
import subprocess
import tempfile
import unittest

from sorter_runs import (ILLEGAL, LENGTH_PROMPT, PROGRAMS, SANITIZED, WINDOWS, expected, limit,
                         native, run)

INT_MAX = 2**31 - 1
INT_MIN = -(2**31)

# stdin -> the elements after the reads (None: the length is rejected). Both programs read
# alike; each writes them with its own numbering, captions and order.
CASES = [
    ("length zero", b"0\n", None),
    ("negative length", b"-5\n", None),
    ("length typed as letters", b"five\n", None),
    ("no input at all", b"", None),
    ("only white space", b" \t\r\n\v\f", None),
    ("sign without digits", b"-\n3 1 2\n", None),
    ("two signs", b"+-3 1 2 3\n", None),
    ("length below the int range", b"-2147483649\n1\n", None),
    ("length above the int range", b"2147483648\n1 2 3\n", None),
    ("length far above the int range", b"99999999999999999999999999\n", None),
    ("length 1", b"1\n42\n", [42]),
    ("duplicates and negatives", b"4\n3\n-1\n3\n0\n", [3, -1, 3, 0]),
    ("heap worked example", b"7 5 3 -7 9 3 0 100", [5, 3, -7, 9, 3, 0, 100]),
    ("quicksort worked example", b"8\n0 5 3 -7 9 3 0 100\n", [0, 5, 3, -7, 9, 3, 0, 100]),
    ("int extremes", b"4 2147483647 -2147483648 0 -1\n", [INT_MAX, INT_MIN, 0, -1]),
    ("plus sign, minus zero, leading zeros", b"4 +5 -0 007 -0000000000000000000012\n", [5, 0, 7, -12]),
    ("every white-space character", b"\t3\v\f5\r\n1 \r\n4", [5, 1, 4]),
    ("bad element mid-list", b"5\n1\n2\nx\n4\n5\n", [1, 2, 0, 0, 0]),
    ("digits then letters", b"3 12abc 4 5\n", [12, 0, 0]),
    ("hex is not read", b"3 0x10 4\n", [0, 0, 0]),
    ("element above the int range", b"3 7 2147483648 5\n", [7, INT_MAX, 0]),
    ("element below the int range", b"3 -99999999999999999999 5 6\n", [INT_MIN, 0, 0]),
    ("early end of input", b"4\n9\n8", [9, 8, 0, 0]),
    ("end right after the length", b"2", [0, 0]),
]


class Transcripts(unittest.TestCase):
    def test_table(self):
        for name, stdin, elements in CASES:
            for program in PROGRAMS:
                with self.subTest(name, program=program):
                    want = LENGTH_PROMPT + ILLEGAL if elements is None else expected(program, elements)
                    result = run(program, stdin)
                    self.assertEqual(result.stdout, native(want))
                    self.assertEqual(result.stderr, "")
                    self.assertEqual(result.status, 0)

    def test_three_elements_word_for_word(self):
        # The dialogue spelled out in full, so that a slip shared by the programs and by
        # expected() still shows.
        transcripts = {
            "heapsorter": "Please enter the length (number of elements) of the input array: "
            "Please enter each element in the array\n"
            "(each element must be an integer within the range of int type).\n"
            "arr[1] = arr[2] = arr[3] = The input array arr[] is: 5,1,4\n"
            "After heapsort, the sorted array arr[] is: 5,4,1\n",
            "quicksorter": "Please enter the length (number of elements) of the input array: "
            "Please enter each element in the array\n"
            "(each element must be an integer within the range of int type).\n"
            "arr[0] = arr[1] = arr[2] = The input arr[] is: 5,1,4\n"
            "After quicksort, the sorted array arr[] is: 1,4,5\n",
        }
        for program, want in transcripts.items():
            for stdin in (b"3 5 1 4", b"3\n5\n1\n4\n"):
                with self.subTest(program=program, stdin=stdin):
                    result = run(program, stdin)
                    self.assertEqual(result.stdout, native(want))
                    self.assertEqual((result.stderr, result.status), ("", 0))


@unittest.skipIf(WINDOWS, "process limits and descriptors are POSIX's")
class Faults(unittest.TestCase):
    @unittest.skipIf(SANITIZED, "the sanitizers reserve more address space than the limit allows")
    def test_memory_that_cannot_be_had_is_reported(self):
        small_address_space = limit(resource.RLIMIT_AS, 512 << 20)
        for length in (1000000000, INT_MAX):
            for program in PROGRAMS:
                with self.subTest(program=program, length=length):
                    result = run(program, b"%d\n1 2 3\n" % length, setup=small_address_space)
                    self.assertEqual(result.stdout, LENGTH_PROMPT)
                    self.assertEqual(result.stderr,
                                     "%s: not enough memory for %d elements\n" % (program, length))
                    self.assertEqual(result.status, 1)

    def test_deep_inputs_fit_a_small_stack(self):
        # Sorted and all-equal input make every partition split off one element; a recursion
        # one level per element would need far more than 256 KiB of stack.
        n = 60000
        small_stack = limit(resource.RLIMIT_STACK, 256 << 10)
        for name, elements in (("sorted", list(range(n))), ("equal", [5] * n),
                               ("reverse", list(range(n, 0, -1)))):
            stdin = ("%d\n%s\n" % (n, " ".join(map(str, elements)))).encode()
            for program in PROGRAMS:
                with self.subTest(name, program=program):
                    result = run(program, stdin, setup=small_stack)
                    self.assertEqual(result.stdout, expected(program, elements))
                    self.assertEqual((result.stderr, result.status), ("", 0))

    def test_full_disk_is_a_failure(self):
        for stdin in (b"3 5 1 4\n", b"0\n"):
            for program in PROGRAMS:
                with self.subTest(program=program, stdin=stdin), open("/dev/full", "wb") as full:
                    result = run(program, stdin, stdout=full)
                    self.assertEqual(result.stderr, "%s: cannot write to standard output: "
                                     "No space left on device\n" % program)
                    self.assertEqual(result.status, 1)

    def test_failure_in_the_middle_of_a_long_output_stops_the_run(self):
        # A file-size limit lets the first 64 KiB through and fails the write that crosses it
        # (with SIGXFSZ ignored, the write reports EFBIG). What was written is a true prefix.
        n = 200000
        elements = list(range(n))
        stdin = ("%d\n%s\n" % (n, " ".join(map(str, elements)))).encode()

        def limit_file_size():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (64 << 10, 64 << 10))

        for program in PROGRAMS:
            with self.subTest(program=program), tempfile.TemporaryFile() as sink:
                result = run(program, stdin, setup=limit_file_size, stdout=sink)
                self.assertEqual(result.stderr,
                                 "%s: cannot write to standard output: File too large\n" % program)
                self.assertEqual(result.status, 1)
                sink.seek(0)
                written = sink.read()
                self.assertEqual(len(written), 64 << 10)
                self.assertTrue(expected(program, elements).encode().startswith(written))

    def test_closed_standard_output_is_a_failure(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                result = run(program, b"1 1\n", setup=lambda: os.close(1),
                             stdout=subprocess.DEVNULL)
                self.assertEqual(result.stderr, "%s: cannot write to standard output: "
                                 "Bad file descriptor\n" % program)
                self.assertEqual(result.status, 1)

    def test_closed_standard_input_is_end_of_input(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                result = run(program, setup=lambda: os.close(0))
                self.assertEqual(result.stdout, LENGTH_PROMPT + ILLEGAL)
                self.assertEqual((result.stderr, result.status), ("", 0))


if __name__ == "__main__":
    unittest.main(verbosity=2)
