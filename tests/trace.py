"""--trace, end to end: each program's standard error holds one line for each call of its sort, as
a literal transcription of the routines below makes them (written here, independently of the
programs' code), and its standard output and status are those of the same run without --trace."""

import os
import random
import resource
import tempfile
import unittest

from sorter_runs import (EMULATOR, PROFILES, PROGRAMS, SANITIZED, VARIANTS, WINDOWS, LENGTH_PROMPT,
                         expected, limit, native, run)

INT_MAX = 2**31 - 1
INT_MIN = -(2**31)


def heap_trace(elements):
    """The lines of heapsorter's trace: the min-heap sort's calls over arr[1..n]."""
    arr = [None] + list(elements)
    n = len(elements)
    lines = []

    def show(call):
        lines.append("%s: %s\n" % (call, ",".join(map(str, arr[1:]))))

    def sift_down(k, m):
        left, right, smallest = 2 * k, 2 * k + 1, k
        if left <= m and arr[left] < arr[smallest]:
            smallest = left
        if right <= m and arr[right] < arr[smallest]:
            smallest = right
        if smallest != k:
            arr[k], arr[smallest] = arr[smallest], arr[k]
            sift_down(smallest, m)

    def swap_root(m):
        arr[1], arr[m] = arr[m], arr[1]
        show("swap_root(arr, %d)" % m)

    for k in range((n + 1) // 2, 0, -1):
        sift_down(k, n)
        show("sift_down(arr, %d, %d)" % (k, n))
    show("build_heap(arr, %d)" % n)
    swap_root(n)
    for m in range(n - 1, 1, -1):
        sift_down(1, m)
        show("sift_down(arr, 1, %d)" % m)
        swap_root(m)
    return "".join(lines)


def quick_trace(elements):
    """The lines of quicksorter's trace: the last-element quicksort's partitions over arr[0..n-1],
    the left range before the right one."""
    arr = list(elements)
    lines = []

    def partition(low, high):
        pivot, i = arr[high], low - 1
        for j in range(low, high):
            if arr[j] <= pivot:
                i += 1
                arr[i], arr[j] = arr[j], arr[i]
        arr[i + 1], arr[high] = arr[high], arr[i + 1]
        return i + 1

    def quick_sort(low, high):
        if low < high:
            p = partition(low, high)
            lines.append("partition(arr, %d, %d) -> %d: %s\n"
                         % (low, high, p, ",".join(map(str, arr))))
            quick_sort(low, p - 1)
            quick_sort(p + 1, high)

    quick_sort(0, len(arr) - 1)
    return "".join(lines)


TRACES = {"heapsorter": heap_trace, "quicksorter": quick_trace}


def shaped(rng, length):
    """length elements of one of the shapes that exercise the routines differently."""
    shape = rng.choice(["random", "small", "sorted", "reverse", "equal", "extremes", "organ"])
    if shape == "random":
        return [rng.randint(INT_MIN, INT_MAX) for _ in range(length)]
    if shape == "small":
        return [rng.randint(-3, 3) for _ in range(length)]
    if shape == "sorted":
        return sorted(rng.randint(-50, 50) for _ in range(length))
    if shape == "reverse":
        return sorted((rng.randint(-50, 50) for _ in range(length)), reverse=True)
    if shape == "equal":
        return [7] * length
    if shape == "extremes":
        return [rng.choice([INT_MIN, INT_MAX, 0, -1]) for _ in range(length)]
    return [min(k, length - k) for k in range(length)]


def generated_case(rng, length):
    """An input of `length` elements and the elements it leaves after the reads: well-formed
    numbers in odd spellings, at times cut by a token that is not a number, by one outside the
    int range, or by an early end of input."""
    elements = shaped(rng, length)
    tokens = [rng.choice(["%d", "%+d", "%03d"]) % value if value >= 0 else str(value)
              for value in elements]
    ending = rng.choice(["whole"] * 4 + ["not a number", "out of range", "early end"])
    at = rng.randrange(length)
    if ending == "not a number":
        tokens[at] = rng.choice(["x", "-", "+-1", "abc"])
        elements[at:] = [0] * (length - at)
    elif ending == "out of range":
        tokens[at] = rng.choice(["2147483648", "-2147483649", "99999999999999999999"])
        elements[at:] = [INT_MIN if tokens[at].startswith("-") else INT_MAX] + [0] * (length - at - 1)
    elif ending == "early end":
        tokens = tokens[:at]
        elements[at:] = [0] * (length - at)
    blanks = [" ", "\n", "\t", "\r\n", "  "]
    stdin = str(length) + "".join(rng.choice(blanks) + token for token in tokens)
    return stdin.encode(), elements


class Trace(unittest.TestCase):
    def assert_traced(self, program, stdin, elements, variant=""):
        """The traced run of stdin writes the transcription's lines on standard error, and on
        standard output what the run without --trace writes."""
        plain = run(program, stdin, variant=variant)
        traced = run(program, stdin, variant=variant, args=["--trace"])
        self.assertEqual(plain.stdout, native(expected(program, elements)),
                         "status %d, stderr %r" % (plain.status, plain.stderr))
        self.assertEqual((traced.stdout, traced.status), (plain.stdout, plain.status))
        self.assertEqual(traced.stderr, native(TRACES[program](elements)))

    def test_examples_word_for_word(self):
        heap = ("sift_down(arr, 2, 3): 5,1,4\n"
                "sift_down(arr, 1, 3): 1,5,4\n"
                "build_heap(arr, 3): 1,5,4\n"
                "swap_root(arr, 3): 4,5,1\n"
                "sift_down(arr, 1, 2): 4,5,1\n"
                "swap_root(arr, 2): 5,4,1\n")
        quick = ("partition(arr, 0, 7) -> 7: 0,5,3,-7,9,3,0,100\n"
                 "partition(arr, 0, 6) -> 2: 0,-7,0,5,9,3,3,100\n"
                 "partition(arr, 0, 1) -> 0: -7,0,0,5,9,3,3,100\n"
                 "partition(arr, 3, 6) -> 4: -7,0,0,3,3,5,9,100\n"
                 "partition(arr, 5, 6) -> 6: -7,0,0,3,3,5,9,100\n")
        for program, stdin, want in (("heapsorter", b"3 5 1 4", heap),
                                     ("quicksorter", b"8 0 5 3 -7 9 3 0 100", quick)):
            with self.subTest(program=program):
                result = run(program, stdin, args=["--trace"])
                self.assertEqual((result.stderr, result.status), (native(want), 0))

    def test_generated_inputs(self):
        # Every build of each program: the 16-byte buffers cut the lines at every place.
        rng = random.Random(20261226)
        variants = ("",) if EMULATOR else VARIANTS
        for length in range(1, 41):
            stdin, elements = generated_case(rng, length)
            for program in PROGRAMS:
                for variant in variants:
                    with self.subTest(program=program, variant=variant, stdin=stdin):
                        self.assert_traced(program, stdin, elements, variant)

    def test_rejected_length_traces_nothing(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                result = run(program, b"0", args=["--trace"])
                self.assertEqual((result.stdout, result.stderr, result.status),
                                 (native(LENGTH_PROMPT + "Illegal input array length!\n"), "", 0))

    def test_long_trace_through_the_whole_buffer(self):
        # Hundreds of lines of hundreds of numbers fill standard error's buffer many times over.
        rng = random.Random(7)
        for elements in (sorted(rng.randint(-99, 99) for _ in range(300)),
                         [rng.randint(INT_MIN, INT_MAX) for _ in range(300)]):
            stdin = ("%d %s" % (len(elements), " ".join(map(str, elements)))).encode()
            for program in PROGRAMS:
                with self.subTest(program=program):
                    self.assert_traced(program, stdin, elements)


@unittest.skipIf(WINDOWS, "process limits and /dev/full are POSIX's")
class TraceFaults(unittest.TestCase):
    def test_deep_textbook_order_fits_a_small_stack_and_a_full_disk_ends_the_trace(self):
        # Sorted and all-equal input nest the textbook's recursion one level per element, far
        # beyond 256 KiB of stack; standard error on a full disk takes no line, and the run goes on.
        n = 20000
        small_stack = limit(resource.RLIMIT_STACK, 256 << 10)
        for elements in (list(range(n)), [5] * n):
            stdin = ("%d\n%s\n" % (n, " ".join(map(str, elements)))).encode()
            for program in PROGRAMS:
                with self.subTest(program=program), open("/dev/full", "wb") as full:
                    result = run(program, stdin, setup=small_stack, args=["--trace"], stderr=full)
                    self.assertEqual((result.stdout, result.status),
                                     (expected(program, elements), 0))

    def test_reader_of_the_trace_that_goes_away_ends_only_the_trace(self):
        # Standard error's pipe has no reader from the start: the trace's first write fails, and
        # the run still writes its whole result, with status 0, rather than dying of SIGPIPE.
        elements = list(range(3000, 0, -1))
        stdin = ("%d %s" % (len(elements), " ".join(map(str, elements)))).encode()
        for program in PROGRAMS:
            with self.subTest(program=program):
                reader, writer = os.pipe()
                os.close(reader)
                try:
                    result = run(program, stdin, args=["--trace"], stderr=writer)
                finally:
                    os.close(writer)
                self.assertEqual((result.stdout, result.status), (expected(program, elements), 0))

    def test_trace_beyond_a_file_size_limit_ends_only_the_trace(self):
        # Standard error is a file that may not grow past 8 KiB: the write that would pass the
        # limit fails instead of raising SIGXFSZ, and the run writes its whole result.
        elements = list(range(300, 0, -1))
        stdin = ("%d %s" % (len(elements), " ".join(map(str, elements)))).encode()
        for program in PROGRAMS:
            with self.subTest(program=program), tempfile.TemporaryFile() as trace:
                result = run(program, stdin, args=["--trace"], stderr=trace,
                             setup=limit(resource.RLIMIT_FSIZE, 8 << 10))
                self.assertEqual((result.stdout, result.status), (expected(program, elements), 0))
                trace.seek(0)
                written = trace.read().decode()
                self.assertEqual(len(written), 8 << 10)
                self.assertTrue(TRACES[program](elements).startswith(written))

    @unittest.skipIf(SANITIZED or EMULATOR, "the limit leaves no room for a sanitizer or emulator")
    def test_room_that_cannot_be_had_is_reported_as_the_elements_are(self):
        # The 320 MB of elements fit under the limit; with the 213 MB of the textbook order's
        # pending ranges they do not, and the run fails before it asks for an element.
        length = 80000000
        result = run("quicksorter", b"%d\n1 2 3\n" % length, args=["--trace"],
                     setup=limit(resource.RLIMIT_AS, 512 << 20))
        self.assertEqual((result.stdout, result.stderr, result.status),
                         (LENGTH_PROMPT,
                          "quicksorter: not enough memory for %d elements\n" % length, 1))


if __name__ == "__main__":
    unittest.main(verbosity=2)
