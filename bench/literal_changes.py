#!/usr/bin/env python3
"""Counts the slots in which the literal quicksort's states differ, call after call, on one shape.

For each n given, runs the literal last-element quicksort (the shorter side first, as quicksorter
takes them) on n elements of the shape and sums, over its partition calls, the slots each call
leaves different: work that any form passing through the same states must do. Prints n, the sum,
the sum over n and the sum over n^2. Shapes: organ (0, 1, ..., n/2, ..., 1, 0; the default),
downup (n/2, ..., 1, 0, 1, ..., n/2), twice (each value twice, falling), pairs (ascending with
each pair of neighbours exchanged), zigzag (k at the even slots k, n - k at the odd ones), and the
local disorder of ascending input: blocks9 and blocks64 (reversed within each block of 9 or 64),
jitter16 and jitter100 (each element moved up to 16 or 100 places), fallruns (falling runs of 2 to
9 that overlap) and late10 (10 elements moved to random later slots), from a seed fixed by n. A
benchmark only; slow (pure Python, and the literal calls read their whole ranges): n up to a few
thousand.

    python3 bench/literal_changes.py [--shape NAME] N...
"""

import random
import sys


def literal_changes(arr: list[int]) -> int:
    """Sorts arr as the literal steps do; returns the slots its partition calls changed in all."""
    total = 0
    ranges = [(0, len(arr) - 1)]
    while ranges:
        low, high = ranges.pop()
        if low >= high:
            continue
        before = arr[low:high + 1]
        pivot = arr[high]
        i = low - 1
        for j in range(low, high):
            if arr[j] <= pivot:
                i += 1
                arr[i], arr[j] = arr[j], arr[i]
        arr[i + 1], arr[high] = arr[high], arr[i + 1]
        p = i + 1
        total += sum(old != new for old, new in zip(before, arr[low:high + 1]))
        # The side taken first goes on the stack last.
        if p - low < high - p:
            ranges += [(p + 1, high), (low, p - 1)]
        else:
            ranges += [(low, p - 1), (p + 1, high)]
    return total


def blocks(n: int, width: int) -> list[int]:
    """0, 1, ..., n - 1 reversed within each block of width."""
    return [v for start in range(0, n, width) for v in reversed(range(start, min(n, start + width)))]


def jitter(n: int, reach: int) -> list[int]:
    """0, 1, ..., n - 1 in the order of slot plus a random offset below reach."""
    rng = random.Random(n)
    return sorted(range(n), key=lambda k: k + rng.random() * reach)


def fallruns(n: int) -> list[int]:
    """Falling runs of 2 to 9, each starting up to its length above the one before."""
    rng, values, base = random.Random(n), [], 0
    while len(values) < n:
        length = rng.randint(2, 9)
        values += [base + length - 1 - k for k in range(length)]
        base += rng.randint(0, length)
    return values[:n]


def late(n: int, moved: int) -> list[int]:
    """0, 1, ..., n - 1 with `moved` elements each taken out and put back at a random later slot."""
    rng, values = random.Random(n), list(range(n))
    for _ in range(moved):
        first = rng.randrange(n)
        values.insert(rng.randrange(first, n), values.pop(first))
    return values


# The shapes by name: each makes n elements.
SHAPES = {
    "organ": lambda n: [min(k, n - 1 - k) for k in range(n)],
    "downup": lambda n: [abs(k - n // 2) for k in range(n)],
    "twice": lambda n: [(n - 1 - k) // 2 for k in range(n)],
    "pairs": lambda n: [k + 1 if k % 2 == 0 and k + 1 < n else k - k % 2 for k in range(n)],
    "zigzag": lambda n: [k if k % 2 == 0 else n - k for k in range(n)],
    "blocks9": lambda n: blocks(n, 9),
    "blocks64": lambda n: blocks(n, 64),
    "jitter16": lambda n: jitter(n, 16),
    "jitter100": lambda n: jitter(n, 100),
    "fallruns": fallruns,
    "late10": lambda n: late(n, 10),
}


def main(argv: list[str]) -> int:
    """Prints the count for every n on the command line (default: 500, 1000, 2000)."""
    shape = "organ"
    if argv[:1] == ["--shape"] and len(argv) > 1 and argv[1] in SHAPES:
        shape, argv = argv[1], argv[2:]
    for n in [int(text) for text in argv] or [500, 1000, 2000]:
        changes = literal_changes(SHAPES[shape](n))
        print(f"{n} {changes} {changes / n:.2f} {changes / n**2:.4f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
