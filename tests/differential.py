"""The buffered console against the plain standard streams: on generated odd inputs each program's
buffered build, and its build with 16-byte buffers, must write exactly what its standard-streams
build writes, with the same exit status and standard error."""

import random
import unittest

from sorter_runs import EMULATOR, PROGRAMS, run

# Under an emulator every run costs a fraction of a second; fewer inputs still cover each kind.
INPUT_COUNT = 25 if EMULATOR else 300
BLANKS = [" ", "\t", "\n", "\r", "\v", "\f", "\r\n", "  \n\t"]


def odd_token(rng):
    """A token of the kind people and generators produce, well-formed or not."""
    kind = rng.randrange(100)
    if kind < 55:
        return str(rng.randint(-(2**31), 2**31 - 1))
    if kind < 65:
        return str(rng.randint(-1000, 1000))
    if kind < 72:
        return rng.choice("+-") + "0" * rng.randrange(30) + str(rng.randrange(10**rng.randrange(1, 12)))
    if kind < 78:
        return str(rng.choice([2**31, 2**31 - 1, -(2**31), -(2**31) - 1, 10**20, -(10**25)]))
    if kind < 83:
        return "9" * rng.randrange(10, 40)
    if kind < 88:
        return str(rng.randrange(1000)) + rng.choice(["abc", "x", ".5", "e3", "-", "+"])
    if kind < 92:
        return rng.choice(["-", "+", "+-1", "--2", "0x1F", "abc", "\x00", "\xff", ","])
    return ""


def odd_input(rng):
    """A length (usually small and valid) and some elements, joined by odd white space, sometimes
    cut short."""
    length = rng.choice([str(rng.randint(1, 40))] * 8 + ["0", "-3", "x", "2147483648", "+5", "007"])
    count = rng.randint(0, 45)
    tokens = [length] + [odd_token(rng) for _ in range(count)]
    text = "".join(token + rng.choice(BLANKS) for token in tokens)
    if rng.random() < 0.3:
        text = text[: rng.randrange(len(text) + 1)]
    return text.encode("latin-1")


# Under wine, a run among the many that the tests start at once now and then comes back with no
# output at all, which the same run a moment later does not; the programs themselves write the same
# bytes on every run of the same input. So under an emulator a differing set of runs is made once
# more before it counts: a fault of the programs differs both times.
ATTEMPTS = 2 if EMULATOR else 1


class Differential(unittest.TestCase):
    def runs(self, program, stdin, variants):
        reference = run(program, stdin, variant="streams")
        return reference, [(variant, run(program, stdin, variant=variant)) for variant in variants]

    def assert_same_as_streams(self, program, stdin, variants=("", "tiny")):
        for _ in range(ATTEMPTS):
            reference, results = self.runs(program, stdin, variants)
            if all(result == reference for _, result in results):
                break
        for variant, result in results:
            self.assertEqual(result.stdout, reference.stdout, "%s %r" % (variant, stdin))
            self.assertEqual((result.stderr, result.status), (reference.stderr, reference.status))
        # None of these inputs is a failure: nothing may reach standard error.
        self.assertEqual(reference.stderr, "")

    def test_generated_odd_inputs(self):
        rng = random.Random(20261222)
        for _ in range(INPUT_COUNT):
            stdin = odd_input(rng)
            for program in PROGRAMS:
                with self.subTest(program=program, stdin=stdin):
                    self.assert_same_as_streams(program, stdin)

    def test_every_refill_boundary(self):
        # Leading blanks shift each case across a whole 16-byte buffer, so every byte of it, the
        # signs and digits inside tokens included, is in turn the last byte of a refill.
        cases = [b"3 5 1 4", b"4 -2147483648 +0000000000000000000000000000012 2147483647 -0",
                 b"3 12abc 4", b"2 99999999999999999999999999999999 1", b"5\r\n-1\r\n+-2\r\n3"]
        for case in cases:
            for shift in range(17):
                stdin = b" " * shift + case
                for program in PROGRAMS:
                    with self.subTest(program=program, stdin=stdin):
                        self.assert_same_as_streams(program, stdin, variants=("tiny",))

    def test_runs_and_early_ends_across_the_prompts_hundreds(self):
        # Runs of one number, in the echo and the result, and unread slots after an early end or
        # a bad token, at lengths whose prompts cross a hundred or a new digit.
        for n in (99, 100, 101, 1000, 1234):
            numbers = [-7] * (n // 3) + [5, 1] + [0] * (n // 2)
            numbers += [2147483647] * (n - len(numbers))
            text = " ".join(map(str, numbers))
            for stdin in ("%d\n%s\n" % (n, text), "%d %s" % (n, text[: len(text) // 2]),
                          "%d 1 2 3 x 4" % n, "%d" % n):
                for program in PROGRAMS:
                    with self.subTest(program=program, n=n, stdin=stdin[:40]):
                        self.assert_same_as_streams(program, stdin.encode())

    def test_large_random_input(self):
        rng = random.Random(4)
        n = 20000 if EMULATOR else 300000
        numbers = [rng.randint(-(2**31), 2**31 - 1) for _ in range(n)]
        stdin = ("%d\n%s\n" % (n, "\n".join(map(str, numbers)))).encode()
        for program in PROGRAMS:
            with self.subTest(program=program):
                self.assert_same_as_streams(program, stdin)


if __name__ == "__main__":
    unittest.main(verbosity=2)
