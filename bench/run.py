#!/usr/bin/env python3
"""Times heapsorter and quicksorter side by side with GNU sort, and checks their peak memory.

For each input (kind, n) the commands run in alternating rounds (A B C D, A B C D, ...), each
with stdin from a file and stdout to /dev/null. The report gives, per command, the median
whole-process wall time and the peak resident set size, and per pair the median of the
per-round ratios: on a shared, noisy machine only figures measured side by side mean much.
"""

from __future__ import annotations

import argparse
import heapq
import os
import random
import shutil
import statistics
import subprocess
import sys
import time
from array import array
from dataclasses import dataclass, field
from collections.abc import Iterable, Iterator
from decimal import Decimal, InvalidOperation
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent

# The kinds of input: uniform 32-bit values; those values ascending, descending, all equal; few
# distinct values and two; ascending then descending (organ pipe); ascending with 1% of the slots
# exchanged (nearly); ascending then 100 random values (tail); ascending runs of 1000 random values
# (saw); descending with every value about REVDUP_REPEATS times (revdup); local disorder: ascending,
# reversed within each block of D (blocksD), each element moved up to D places (jitterD), and
# falling runs of 2 to 9 that overlap (fallruns). The ordered kinds are random values put in order,
# so they have the ties real data has: about n^2 / 2^33 equal neighbours, some 100 at 10^6.
KINDS = ("random", "sorted", "reverse", "equal", "few", "two", "organ", "nearly", "tail", "saw",
         "revdup", "blocks9", "blocks16", "blocks64", "jitter16", "jitter100", "fallruns")

# The shortest and the longest falling run of a fallruns input; each run starts up to its length
# above the one before.
FALLRUN_SHORTEST = 2
FALLRUN_LONGEST = 9

# From 10^5, where start-up still shows, up to 10^7, where the heap no longer fits in any cache.
DEFAULT_SIZES = (100_000, 1_000_000, 4_000_000, 10_000_000)

# Five rounds give a median that one disturbed round cannot move.
DEFAULT_RUNS = 5

# Ten values, so each one repeats about n/10 times: enough repeats to make a last-element pivot
# split off one element per partition within every run of equal values.
FEW_DISTINCT = 10

# The random values at the end of a tail input, and the length of a saw's ascending runs.
TAIL_LENGTH = 100
SAW_RUN = 1000

# How often each value of a revdup input repeats, on average: values 0..n/50, descending.
REVDUP_REPEATS = 50

# The sorted kinds draw their values bucket by bucket, the top 16 bits first: a 10^7 input is
# sorted one bucket (about 150 numbers) at a time.
BUCKET_BITS = 16

# The share of a nearly sorted input's slots that are exchanged with a random other: one in 200
# exchanges touches 1% of the slots.
NEARLY_EXCHANGES_PER_SLOT = 1 / 200

# The plain form's literal partition on sorted or reverse input took 4.8 s at 1e5 and 19.6 s at
# 2e5 on the development machine (n^2 growth), so 1.4e5 is about the largest size that finishes in
# about 10 s; it and the reference build stay quadratic on every kind but random. With 10
# distinct values the quadratic term is about a tenth of that: 0.5 s at 1e5 and 8 s at 4e5.
DEFAULT_PLAIN_QUADRATIC_CAP = 140_000
DEFAULT_PLAIN_FEW_CAP = 400_000

# The fast program takes the partition calls that change nothing in bulk or skips them, so it runs
# every kind but one at every size. An organ pipe stays quadratic for any exact form: the literal
# states themselves differ in about 0.07 n^2 slots (bench/TUNING.md, "quicksorter: organ pipe"),
# 0.5 s at 1e5 and about 50 s at 1e6; it runs up to this cap.
SLOW_KINDS = ("organ",)
DEFAULT_QUADRATIC_CAP = 100_000

# The opt-in row (--huge): 10^8 random numbers, about 1.1 GB of text per input file. The plain
# forms are left out there; they would take minutes a round.
HUGE_SIZE = 100_000_000

# Fixed, so that reruns reuse the same input files and compare like with like.
SEED = 20261222

# Numbers generated and written per step: a 10^7 input never sits in memory as Python ints. A
# multiple of SAW_RUN.
CHUNK = 1000 * SAW_RUN

INT_MIN = -(2**31)
INT_SPAN = 2**32

# Slack above the 4 bytes per slot that the programs need: loader, libc, stack and I/O buffers.
BUDGET_SLACK_BYTES = 8 << 20

# A build running beside the benchmark may replace the binaries mid-run: a missing or busy
# binary is retried this often, this many seconds apart, before the run gives up.
SPAWN_RETRIES = 10
RETRY_PAUSE_S = 3.0

# Every child gets the C locale, so that sort's numeric comparison does not depend on the
# caller's locale and reruns on other machines compare the same work.
CHILD_ENV = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C"}

# What a row says for a command on an input above its size cap.
SKIPPED = "skipped (size cap)"

# Runs each command in a small interpreter of its own, so that peak RSS is the program's (launch.py).
LAUNCHER = Path(__file__).resolve().parent / "launch.py"

# The launcher's status for a program that could not be started, as in launch.py.
EXEC_FAILED = 127

# Runs of `true` that fix the RSS floor; a few, since the floor varies by a page or so.
FLOOR_PROBES = 3

# A peak within this much of the floor may be the floor itself, so is shown as an upper bound.
FLOOR_MARGIN_KIB = 512


@dataclass(frozen=True)
class Command:
    """One command under test: how to start it and what it is compared with."""

    label: str
    argv: tuple[str, ...]
    numbers_only: bool  # reads the file without the leading count (sort)
    quadratic: bool  # last-element quicksort: O(n^2) on ordered and few-valued input
    baseline: str | None  # label of the command its time is divided by
    program: bool  # one of the project's programs, so held to the memory budget
    plain: bool = False  # a -streams variant: the slow reference, capped lower and left out of --huge


@dataclass
class Samples:
    """The wall times (s) and peak RSS values (KiB) of one command on one input, round by round."""

    seconds: list[float] = field(default_factory=list)
    maxrss_kib: list[int] = field(default_factory=list)


@dataclass(frozen=True)
class Inputs:
    """The two files of one input: with the count in front (programs) and numbers only (sort)."""

    program_file: Path
    numbers_file: Path


class RunFailed(RuntimeError):
    """A command ended with a non-zero status or could not be started."""


def parse_size(text: str) -> int:
    """Returns the positive integer written as e.g. 100000, 100_000 or 1e5; raises otherwise."""
    try:
        value = Decimal(text.strip().replace("_", ""))
    except InvalidOperation:
        raise argparse.ArgumentTypeError(f"not a size: {text!r}") from None
    if value != value.to_integral_value() or value < 1:
        raise argparse.ArgumentTypeError(f"not a positive whole size: {text!r}")
    return int(value)


def parse_sizes(text: str) -> list[int]:
    """Returns the comma-separated sizes, ascending and without repeats."""
    return sorted({parse_size(part) for part in text.split(",") if part.strip()})


def parse_kinds(text: str) -> list[str]:
    """Returns the comma-separated kinds in the order of KINDS; raises on an unknown one."""
    wanted = {part.strip() for part in text.split(",") if part.strip()}
    unknown = wanted - set(KINDS)
    if unknown:
        raise argparse.ArgumentTypeError(f"unknown kind(s) {sorted(unknown)}; choose from {KINDS}")
    return [kind for kind in KINDS if kind in wanted]


def parse_args(argv: list[str]) -> argparse.Namespace:
    """Returns the command line's options, defaults filled in."""
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", type=parse_sizes, default=list(DEFAULT_SIZES),
                        help="comma-separated n values, e.g. 1e5,1e6 (default: 1e5,1e6,4e6,1e7)")
    parser.add_argument("--kinds", type=parse_kinds, default=list(KINDS),
                        help=f"comma-separated kinds out of {','.join(KINDS)} (default: all)")
    parser.add_argument("--runs", type=int, default=DEFAULT_RUNS,
                        help=f"rounds per input (default: {DEFAULT_RUNS})")
    parser.add_argument("--bin-dir", type=Path, default=None,
                        help="folder with the binaries (default: build/check, else build/release)")
    parser.add_argument("--plain", action=argparse.BooleanOptionalAction, default=None,
                        help="also run the -streams variants (default: when they exist)")
    parser.add_argument("--reference", type=Path, default=None,
                        help="another build folder (an older commit's, say) whose heapsorter and "
                             "quicksorter run beside these, each divided by this build's")
    parser.add_argument("--huge", action="store_true",
                        help=f"also run random input of {HUGE_SIZE:.0e} numbers (slow; 2.2 GB of input files)")
    parser.add_argument("--quadratic-cap", type=parse_size, default=DEFAULT_QUADRATIC_CAP,
                        help=f"largest n for quicksorter on {'/'.join(SLOW_KINDS)} input "
                             f"(default: {DEFAULT_QUADRATIC_CAP})")
    parser.add_argument("--plain-quadratic-cap", type=parse_size, default=DEFAULT_PLAIN_QUADRATIC_CAP,
                        help="largest n for quicksorter-streams and the reference quicksorter on "
                             f"every kind but random and few (default: {DEFAULT_PLAIN_QUADRATIC_CAP})")
    parser.add_argument("--plain-few-cap", type=parse_size, default=DEFAULT_PLAIN_FEW_CAP,
                        help="the same on few-distinct input "
                             f"(default: {DEFAULT_PLAIN_FEW_CAP})")
    parser.add_argument("--sort-parallel", type=int, default=None,
                        help="pass --parallel=N to sort (default: sort chooses its thread count)")
    parser.add_argument("--scratch", type=Path, default=REPO / "build" / "bench",
                        help="folder for inputs, results and plots (default: build/bench)")
    args = parser.parse_args(argv)
    if args.runs < 1:
        parser.error("--runs must be at least 1")
    return args


def choose_bin_dir(requested: Path | None) -> Path:
    """Returns the folder holding heapsorter and quicksorter: the requested one, else the default."""
    candidates = [requested] if requested else [REPO / "build" / "check", REPO / "build" / "release"]
    for folder in candidates:
        if all((folder / name).is_file() for name in ("heapsorter", "quicksorter")):
            return folder.resolve()
    sys.exit(f"no heapsorter and quicksorter in {', '.join(map(str, candidates))}; "
             "build them first, e.g. cmake --workflow --preset check")


def build_commands(bin_dir: Path, plain: bool | None, sort_parallel: int | None,
                   reference: Path | None) -> list[Command]:
    """Returns the commands in round order; the -streams variants only when asked for or present,
    the reference build's programs only when given."""
    sort_path = shutil.which("sort")
    if sort_path is None:
        sys.exit("GNU sort is not on PATH")
    sort_extra = (f"--parallel={sort_parallel}",) if sort_parallel else ()
    commands = [
        Command("heapsorter", (str(bin_dir / "heapsorter"),), False, False, "sort -rn", True),
        Command("quicksorter", (str(bin_dir / "quicksorter"),), False, True, "sort -n", True),
        Command("sort -n", (sort_path, "-n", *sort_extra), True, False, None, False),
        Command("sort -rn", (sort_path, "-rn", *sort_extra), True, False, None, False),
    ]
    if reference is not None:
        reference = choose_bin_dir(reference)
        for name, quadratic in (("heapsorter", False), ("quicksorter", True)):
            commands.append(Command(f"{name} (reference)", (str(reference / name),), False,
                                    quadratic, name, True, plain=True))
    if plain is False:
        return commands
    for name, quadratic in (("heapsorter", False), ("quicksorter", True)):
        variant = bin_dir / f"{name}-streams"
        if variant.is_file():
            commands.append(Command(f"{name}-streams", (str(variant),), False, quadratic, name,
                                    True, plain=True))
        elif plain:
            sys.exit(f"--plain asked for, but {variant} does not exist (build the check preset)")
    return commands


def sorted_buckets(kind: str, n: int, descending: bool = False) -> Iterator[tuple[int, list[int]]]:
    """Yields n ints drawn uniformly from the 32-bit range, sorted, ties included, as (index of the
    first, sorted numbers) bucket by bucket; descending yields the same numbers from the back.

    The count of each bucket comes first, from one generator; each bucket's numbers from a
    generator of its own, so that the buckets can be made in either order."""
    counts = [0] * (1 << BUCKET_BITS)
    for bucket in array("H", random.Random(f"{SEED}-{kind}-{n}").randbytes(2 * n)):
        counts[bucket] += 1
    starts = [0] * len(counts)
    for bucket in range(1, len(counts)):
        starts[bucket] = starts[bucket - 1] + counts[bucket - 1]
    order = range(len(counts) - 1, -1, -1) if descending else range(len(counts))
    for bucket in order:
        if counts[bucket] == 0:
            continue
        low_bits = array("H", random.Random(f"{SEED}-{kind}-{n}-{bucket}").randbytes(2 * counts[bucket]))
        top = INT_MIN + (bucket << (32 - BUCKET_BITS))
        numbers = sorted((top + low for low in low_bits), reverse=descending)
        yield (starts[bucket] + counts[bucket] - 1 if descending else starts[bucket]), numbers


def blocks_reversed(numbers: array, width: int) -> array:
    """Returns numbers with each block of width reversed (the last block may be shorter)."""
    for start in range(0, len(numbers), width):
        numbers[start:start + width] = numbers[start:start + width][::-1]
    return numbers


def jittered(numbers: array, reach: int, rng: random.Random) -> array:
    """Returns numbers in the order of slot plus a random offset below reach: each moved up to reach
    places. A heap of the keys not yet placed holds at most reach + 1 of them: every key from slot
    k on is at least k."""
    moved, pending = array("i"), []
    for slot, value in enumerate(numbers):
        heapq.heappush(pending, (slot + rng.random() * reach, value))
        while pending and pending[0][0] < slot + 1:
            moved.append(heapq.heappop(pending)[1])
    while pending:
        moved.append(heapq.heappop(pending)[1])
    return moved


def number_chunks(kind: str, n: int) -> Iterator[Iterable[int]]:
    """Yields the n numbers of the kind in chunks; the same ones on every call."""
    rng = random.Random(f"{SEED}-{kind}-{n}")
    distinct = [rng.randrange(INT_SPAN) + INT_MIN for _ in range(FEW_DISTINCT)]
    if kind in ("sorted", "reverse"):
        for _, numbers in sorted_buckets(kind, n, descending=kind == "reverse"):
            yield numbers
        return
    if kind == "organ":
        # The numbers at even places of the sorted order ascending, then those at odd places
        # descending.
        for parity, descending in ((0, False), (1, True)):
            for first, numbers in sorted_buckets(kind, n, descending):
                step = -1 if descending else 1
                yield [v for k, v in enumerate(numbers) if (first + step * k) % 2 == parity]
        return
    if kind in ("nearly", "tail"):
        # Exchanges reach across the whole input, so it is made whole, 4 bytes a number.
        cut = max(0, n - TAIL_LENGTH) if kind == "tail" else n
        numbers = array("i")
        for _, bucket in sorted_buckets(kind, cut):
            numbers.extend(bucket)
        if kind == "tail":
            numbers.extend(rng.randrange(INT_SPAN) + INT_MIN for _ in range(n - cut))
        else:
            for _ in range(max(1, round(n * NEARLY_EXCHANGES_PER_SLOT))):
                a, b = rng.randrange(n), rng.randrange(n)
                numbers[a], numbers[b] = numbers[b], numbers[a]
        for start in range(0, n, CHUNK):
            yield numbers[start:start + CHUNK]
        return
    if kind.startswith(("blocks", "jitter")):
        reach = int(kind[len("blocks"):])
        numbers = array("i")
        for _, bucket in sorted_buckets(kind, n):
            numbers.extend(bucket)
        moved = blocks_reversed(numbers, reach) if kind.startswith("blocks") else \
            jittered(numbers, reach, rng)
        for start in range(0, n, CHUNK):
            yield moved[start:start + CHUNK]
        return
    if kind == "fallruns":
        numbers, base = array("i"), 0
        while len(numbers) < n:
            length = rng.randint(FALLRUN_SHORTEST, FALLRUN_LONGEST)
            numbers.extend(base + length - 1 - k for k in range(length))
            base += rng.randint(0, length)
        del numbers[n:]
        for start in range(0, n, CHUNK):
            yield numbers[start:start + CHUNK]
        return
    if kind == "revdup":
        top = max(1, n // REVDUP_REPEATS)
        counts = [0] * (top + 1)
        for _ in range(n):
            counts[rng.randint(0, top)] += 1
        for value in range(top, -1, -1):
            yield [value] * counts[value]
        return
    for start in range(0, n, CHUNK):
        count = min(CHUNK, n - start)
        if kind == "random":
            yield array("i", rng.randbytes(4 * count))
        elif kind == "equal":
            yield [distinct[0]] * count
        elif kind == "few":
            yield rng.choices(distinct, k=count)
        elif kind == "two":
            yield rng.choices(distinct[:2], k=count)
        else:  # saw
            numbers = [rng.randrange(INT_SPAN) + INT_MIN for _ in range(count)]
            # CHUNK is a multiple of SAW_RUN, so a run never straddles two chunks.
            for run in range(0, count, SAW_RUN):
                numbers[run:run + SAW_RUN] = sorted(numbers[run:run + SAW_RUN])
            yield numbers


def input_files(scratch: Path, kind: str, n: int) -> Inputs:
    """Returns the input's two files, writing them first unless an earlier run left them."""
    folder = scratch / "inputs"
    folder.mkdir(parents=True, exist_ok=True)
    stem = f"{kind}-{n}-s{SEED}"
    inputs = Inputs(folder / f"{stem}.prog", folder / f"{stem}.nums")
    if inputs.program_file.is_file() and inputs.numbers_file.is_file():
        return inputs
    print(f"  writing {kind} n={n} ...", file=sys.stderr, flush=True)
    partial_prog = inputs.program_file.with_suffix(".prog.partial")
    partial_nums = inputs.numbers_file.with_suffix(".nums.partial")
    with open(partial_prog, "w") as prog, open(partial_nums, "w") as nums:
        prog.write(f"{n}\n")
        for chunk in number_chunks(kind, n):
            if len(chunk) == 0:
                continue
            text = "\n".join(map(str, chunk)) + "\n"
            prog.write(text)
            nums.write(text)
    # Renamed only once complete, so an interrupted run never leaves a short file to be reused.
    os.replace(partial_prog, inputs.program_file)
    os.replace(partial_nums, inputs.numbers_file)
    return inputs


def run_once(argv: tuple[str, ...], stdin_path: Path) -> tuple[float, int]:
    """Runs argv once through the launcher, stdin from the file; returns (wall s, peak RSS KiB).

    Retries when the program could not be started (missing or being written by a concurrent
    rebuild); raises RunFailed when it exits non-zero or never starts.
    """
    launcher = [sys.executable, "-S", "-I", str(LAUNCHER), str(stdin_path), *argv]
    for _ in range(SPAWN_RETRIES):
        result = subprocess.run(launcher, env=CHILD_ENV, stdout=subprocess.PIPE, text=True)
        if result.returncode != 0:
            raise RunFailed(f"the launcher failed on {argv[0]} (status {result.returncode})")
        seconds, maxrss_kib, code = result.stdout.split()
        if int(code) == EXEC_FAILED:
            time.sleep(RETRY_PAUSE_S)
            continue
        if int(code) != 0:
            raise RunFailed(f"{' '.join(argv)} < {stdin_path} exited with {code}")
        return float(seconds), int(maxrss_kib)
    raise RunFailed(f"{argv[0]} could not be started after {SPAWN_RETRIES} tries")


def rss_floor_kib() -> int:
    """Returns the largest peak RSS the launcher reports for `true`: the floor under every figure."""
    true_path = shutil.which("true")
    if true_path is None:
        sys.exit("coreutils' true is not on PATH")
    return max(run_once((true_path,), Path(os.devnull))[1] for _ in range(FLOOR_PROBES))


def is_skipped(command: Command, kind: str, n: int, args: argparse.Namespace) -> bool:
    """True when the command would run past its size cap on this input: a quadratic case above
    its cap, or a plain form on the opt-in huge row."""
    if command.plain and n >= HUGE_SIZE:
        return True
    if not command.quadratic or kind == "random":
        return False
    if command.plain:
        cap = args.plain_few_cap if kind == "few" else args.plain_quadratic_cap
    elif kind in SLOW_KINDS:
        cap = args.quadratic_cap
    else:
        return False
    return n > cap


def on_random(label: str) -> str:
    """The label of a program's runs on random input of the same length, beside another kind."""
    return f"{label} on random"


def measure_input(commands: list[Command], inputs: Inputs, runs: int,
                  random_inputs: Inputs | None) -> dict[str, Samples]:
    """Runs the commands in `runs` alternating rounds; returns each one's samples by label.

    Given random_inputs, each round also runs every fast program on them right after its own run,
    under on_random(label), so that a kind is compared with random input side by side."""
    results = {command.label: Samples() for command in commands}
    for round_number in range(1, runs + 1):
        for command in commands:
            stdin_path = inputs.numbers_file if command.numbers_only else inputs.program_file
            runs_of_round = [(command.label, stdin_path)]
            if random_inputs is not None and command.program and not command.plain:
                runs_of_round.append((on_random(command.label), random_inputs.program_file))
            for label, path in runs_of_round:
                seconds, maxrss = run_once(command.argv, path)
                samples = results.setdefault(label, Samples())
                samples.seconds.append(seconds)
                samples.maxrss_kib.append(maxrss)
        print(f"    round {round_number}/{runs} done", file=sys.stderr, flush=True)
    return results


def paired_ratio(samples: dict[str, Samples], label: str, baseline: str | None) -> float | None:
    """Median over rounds of label's time / baseline's time in the same round; None if either is missing."""
    if baseline is None or label not in samples or baseline not in samples:
        return None
    pairs = zip(samples[label].seconds, samples[baseline].seconds)
    return statistics.median(mine / theirs for mine, theirs in pairs)


def budget_bytes(n: int) -> int:
    """The peak RSS a program may use for n elements: 4 bytes per slot for n + 1 slots, plus slack."""
    return 4 * (n + 1) + BUDGET_SLACK_BYTES


def mib(amount_bytes: int) -> str:
    """Formats a number of bytes as MiB with one decimal."""
    return f"{amount_bytes / (1 << 20):.1f}"


def at_floor(peak_kib: int, floor_kib: int) -> bool:
    """True when the peak may be only the launcher's floor, so the program's own peak is at most it."""
    return peak_kib <= floor_kib + FLOOR_MARGIN_KIB


def rss_text(peak_kib: int, floor_kib: int) -> str:
    """Formats a peak RSS in MiB, marked "≤" when it is only an upper bound."""
    return ("≤ " if at_floor(peak_kib, floor_kib) else "") + mib(peak_kib * 1024)


def timing_table(measured: list[tuple[str, int, dict[str, Samples]]], commands: list[Command],
                 floor_kib: int) -> str:
    """Returns the Markdown table of median time, peak RSS and paired ratio for every row."""
    lines = ["| kind | n | command | median s | peak RSS MiB | ratio |",
             "| --- | ---: | --- | ---: | ---: | --- |"]
    for kind, n, samples in measured:
        for command in commands:
            if command.label not in samples:
                lines.append(f"| {kind} | {n} | {command.label} | {SKIPPED} | — | — |")
                continue
            own = samples[command.label]
            ratio = paired_ratio(samples, command.label, command.baseline)
            ratio_text = "—" if ratio is None else f"{ratio:.2f} × {command.baseline}"
            lines.append(f"| {kind} | {n} | {command.label} | {statistics.median(own.seconds):.3f} "
                         f"| {rss_text(max(own.maxrss_kib), floor_kib)} | {ratio_text} |")
    return "\n".join(lines)


def ratio_table(measured: list[tuple[str, int, dict[str, Samples]]], commands: list[Command]) -> str:
    """Returns the Markdown table of the paired ratios alone, one row per input: the headline."""
    compared = [command for command in commands if command.baseline]
    header = " | ".join(f"{command.label} / {command.baseline}" for command in compared)
    lines = [f"| kind | n | {header} |", "| --- | ---: |" + " ---: |" * len(compared)]
    for kind, n, samples in measured:
        cells = []
        for command in compared:
            ratio = paired_ratio(samples, command.label, command.baseline)
            cells.append("skipped" if ratio is None else f"{ratio:.2f}")
        lines.append(f"| {kind} | {n} | {' | '.join(cells)} |")
    return "\n".join(lines)


def random_table(measured: list[tuple[str, int, dict[str, Samples]]],
                 commands: list[Command]) -> str:
    """Returns the Markdown table of each fast program's time on a kind over its time on random
    input of the same length, one row per input other than random."""
    programs = [command.label for command in commands if command.program and not command.plain]
    header = " | ".join(f"{label}: kind / random" for label in programs)
    lines = [f"| kind | n | {header} |", "| --- | ---: |" + " ---: |" * len(programs)]
    for kind, n, samples in measured:
        if kind == "random":
            continue
        cells = []
        for label in programs:
            ratio = paired_ratio(samples, label, on_random(label))
            cells.append("skipped" if ratio is None else f"{ratio:.2f}")
        lines.append(f"| {kind} | {n} | {' | '.join(cells)} |")
    return "\n".join(lines)


def memory_table(measured: list[tuple[str, int, dict[str, Samples]]], commands: list[Command],
                 floor_kib: int) -> str:
    """Returns the Markdown table of each program's peak RSS against its budget for that n."""
    lines = ["| kind | n | program | peak RSS MiB | budget MiB | within |",
             "| --- | ---: | --- | ---: | ---: | --- |"]
    for kind, n, samples in measured:
        budget = budget_bytes(n)
        for command in commands:
            if not command.program or command.label not in samples:
                continue
            peak_kib = max(samples[command.label].maxrss_kib)
            if peak_kib * 1024 <= budget:
                verdict = "yes"
            else:
                verdict = "unknown (floor above budget)" if at_floor(peak_kib, floor_kib) else "**no**"
            lines.append(f"| {kind} | {n} | {command.label} | {rss_text(peak_kib, floor_kib)} "
                         f"| {mib(budget)} | {verdict} |")
    return "\n".join(lines)


def plot(measured: list[tuple[str, int, dict[str, Samples]]], commands: list[Command],
         scratch: Path) -> list[Path]:
    """Writes one PNG of median time against n per kind when gnuplot exists; returns the PNGs written."""
    gnuplot = shutil.which("gnuplot")
    if gnuplot is None:
        print("gnuplot not installed: no plot", file=sys.stderr)
        return []
    written = []
    for kind in dict.fromkeys(kind for kind, _, _ in measured):
        data = scratch / f"time-{kind}.dat"
        with open(data, "w") as out:
            for _, n, samples in (row for row in measured if row[0] == kind):
                cells = [f"{statistics.median(samples[c.label].seconds):.6f}"
                         if c.label in samples else "?" for c in commands]
                out.write(f"{n} {' '.join(cells)}\n")
        png = scratch / f"time-{kind}.png"
        series = ", ".join(f"'{data}' using 1:{column} with linespoints title '{command.label}'"
                           for column, command in enumerate(commands, start=2))
        script = (f"set terminal png size 900,600\nset output '{png}'\n"
                  f"set title 'median wall time, {kind} input'\nset logscale xy\n"
                  "set xlabel 'n'\nset ylabel 'seconds'\nset key left top\n"
                  f"set datafile missing '?'\nplot {series}\n")
        result = subprocess.run([gnuplot], input=script, text=True, capture_output=True)
        if result.returncode == 0:
            written.append(png)
        else:
            print(f"gnuplot failed for {kind}: {result.stderr.strip()}", file=sys.stderr)
    return written


def binary_stamps(commands: list[Command]) -> dict[str, tuple[int, int]]:
    """Returns (mtime ns, size) of each project binary, to notice a rebuild during the run."""
    stamps = {}
    for command in commands:
        if command.program:
            try:
                info = os.stat(command.argv[0])
                stamps[command.argv[0]] = (info.st_mtime_ns, info.st_size)
            except FileNotFoundError:
                stamps[command.argv[0]] = (0, 0)
    return stamps


def main(argv: list[str]) -> int:
    """Generates the inputs, measures every input in rounds, prints and saves the report."""
    args = parse_args(argv)
    bin_dir = choose_bin_dir(args.bin_dir)
    commands = build_commands(bin_dir, args.plain, args.sort_parallel, args.reference)
    args.scratch.mkdir(parents=True, exist_ok=True)
    stamps_before = binary_stamps(commands)
    floor_kib = rss_floor_kib()
    print(f"binaries: {bin_dir}; rounds: {args.runs}; commands: "
          f"{', '.join(c.label for c in commands)}", file=sys.stderr)
    measured = []
    for kind in args.kinds:
        sizes = args.sizes + ([HUGE_SIZE] if args.huge and kind == "random" else [])
        for n in sizes:
            inputs = input_files(args.scratch, kind, n)
            active = [c for c in commands if not is_skipped(c, kind, n, args)]
            random_inputs = None if kind == "random" else input_files(args.scratch, "random", n)
            print(f"  measuring {kind} n={n}", file=sys.stderr, flush=True)
            measured.append((kind, n, measure_input(active, inputs, args.runs, random_inputs)))
    rebuilt = binary_stamps(commands) != stamps_before
    report = "\n\n".join([
        f"# Benchmark: {args.runs} alternating rounds per input, binaries from {bin_dir}",
        "## Ratios (median of per-round time ratios, measured side by side)",
        ratio_table(measured, commands),
        "## Against random input of the same length (median of per-round ratios, side by side)",
        random_table(measured, commands),
        "## Median wall time and peak RSS",
        timing_table(measured, commands, floor_kib),
        f"Peak RSS is the child's ru_maxrss; \"≤\" marks figures within {FLOOR_MARGIN_KIB} KiB of "
        f"the launcher's floor ({mib(floor_kib * 1024)} MiB, the peak reported for `true`), "
        "which are upper bounds.",
        f"## Peak memory check (budget: 4*(n+1) bytes + {BUDGET_SLACK_BYTES >> 20} MiB)",
        memory_table(measured, commands, floor_kib),
    ]) + "\n"
    if rebuilt:
        report += "\n**Warning:** a binary changed during the run; rounds may mix two builds.\n"
    print(report)
    results = args.scratch / "results.md"
    results.write_text(report)
    print(f"written: {results}", file=sys.stderr)
    for png in plot(measured, commands, args.scratch):
        print(f"written: {png}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except RunFailed as failure:
        sys.exit(f"run failed: {failure}")
