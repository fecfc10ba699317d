#!/usr/bin/env python3
"""Counts the slots in which the literal quicksort's states differ, call after call, on an organ pipe.

For each n given, runs the literal last-element quicksort (the shorter side first, as quicksorter
takes them) on 0, 1, ..., n/2, ..., 1, 0 and sums, over its partition calls, the slots each call
leaves different: work that any form passing through the same states must do. Prints n, the sum
and the sum over n^2. A benchmark only; slow (pure Python, quadratic): n up to a few thousand.
"""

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


def main(argv: list[str]) -> int:
    """Prints the count for every n on the command line (default: 500, 1000, 2000)."""
    for n in [int(text) for text in argv] or [500, 1000, 2000]:
        changes = literal_changes([min(k, n - 1 - k) for k in range(n)])
        print(f"{n} {changes} {changes / n**2:.4f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
