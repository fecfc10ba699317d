"""The command line, end to end: --help, --version and the usage errors answer at once, with
standard input a pipe that stays open and silent, and write exactly their texts; the options the
dialogue runs with leave its standard output as it is."""

import os
import re
import subprocess
import tempfile
import unittest

from sorter_runs import (EMULATOR, PROGRAMS, WINDOWS, expected, native, path, run,
                         run_with_open_input)

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
with open(os.path.join(REPOSITORY, "CMakeLists.txt"), encoding="utf-8") as lists:
    VERSION = re.search(r"project\(sorters VERSION (\S+)", lists.read()).group(1)

SUMMARIES = {
    "heapsorter": "Sort the integers typed at the console with a binary min-heap, largest first.",
    "quicksorter": "Sort the integers typed at the console with a last-element quicksort, "
                   "smallest first.",
}


def help_text(program):
    return ("Usage: %s [OPTION]\n%s\n\n" % (program, SUMMARIES[program])
            + "      --help             display this help and exit\n"
            "      --trace            also write each call of the sort, and the array after it,"
            " on standard error\n"
            "      --trace-page=FILE  also write FILE, a web page that plays each call of the"
            " sort as a picture\n"
            "      --version          output version information and exit\n")


def version_text(program):
    return ("%s (sorters) %s\n" % (program, VERSION)
            + "Copyright (c) 2026 The sorters developers\n"
            "MIT License: free to use, copy, change and share; there is NO WARRANTY.\n")


def usage_error(program, first_line):
    return "%s: %s\nTry '%s --help' for more information.\n" % (program, first_line, program)


# arguments -> what the run writes: "help", "version", or the first line of a usage error. None
# of these runs reads its input.
ANSWERS = [
    (["--help"], "help"),
    (["--version"], "version"),
    (["--he"], "help"),  # an unambiguous abbreviation, as getopt_long takes it
    (["--trace", "--help"], "help"),
    (["--version", "--trace"], "version"),
    (["--help", "--version"], "help"),  # the first wins
    (["--version", "--help"], "version"),
    (["--help", "extra"], "help"),
    (["extra", "--version"], "version"),  # options stand anywhere among the operands
    (["--bogus"], "unrecognized option '--bogus'"),
    (["--bogus=1"], "unrecognized option '--bogus=1'"),
    (["--bogus", "--help"], "unrecognized option '--bogus'"),  # an error before --help stands
    (["--trace", "--tracer"], "unrecognized option '--tracer'"),
    (["foo"], "extra operand 'foo'"),
    (["--trace", "foo"], "extra operand 'foo'"),
    (["--trace", "foo", "bar"], "extra operand 'foo'"),
    (["-"], "extra operand '-'"),
    (["--", "--help"], "extra operand '--help'"),
    (["-h"], "invalid option -- 'h'"),
    (["-trace"], "invalid option -- 't'"),
    (["--help=yes"], "option '--help' doesn't allow an argument"),
    (["--trace="], "option '--trace' doesn't allow an argument"),
    (["--trace-page"], "option '--trace-page' requires an argument"),
    (["--trace-page", "p.html", "--help"], "help"),
    (["--tr"], "option '--tr' is ambiguous; possibilities: '--trace' '--trace-page'"),
    (["--t=1"], "option '--t=1' is ambiguous; possibilities: '--trace' '--trace-page'"),
    (["--=x"], "option '--=x' is ambiguous; possibilities: '--help' '--trace' '--trace-page'"
               " '--version'"),
    # Lines of any length are written whole.
    (["--" + "a" * 220], "unrecognized option '--%s'" % ("a" * 220)),
    (["o" * 228], "extra operand '%s'" % ("o" * 228)),
    (["--trace", "x" * 5000], "extra operand '%s'" % ("x" * 5000)),
]


class CommandLine(unittest.TestCase):
    def test_answers_without_reading_input(self):
        for args, answer in ANSWERS:
            for program in PROGRAMS:
                with self.subTest(args=args, program=program), tempfile.TemporaryFile() as out:
                    status, stderr = run_with_open_input(EMULATOR + [path(program)] + args, out)
                    out.seek(0)
                    stdout = out.read().decode("latin-1")
                    if answer in ("help", "version"):
                        text = help_text(program) if answer == "help" else version_text(program)
                        self.assertEqual((stdout, stderr, status), (native(text), "", 0))
                    else:
                        self.assertEqual((stdout, stderr, status),
                                         ("", native(usage_error(program, answer)), 2))

    def test_posixly_correct_changes_nothing(self):
        # getopt_long would stop at the operand and never see --help.
        for program in PROGRAMS:
            with self.subTest(program=program), tempfile.TemporaryFile() as out:
                environment = dict(os.environ, POSIXLY_CORRECT="1")
                process = subprocess.run(EMULATOR + [path(program), "x", "--help"], stdout=out,
                                         stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                                         env=environment, timeout=60, check=False)
                out.seek(0)
                self.assertEqual((out.read().decode(), process.returncode),
                                 (native(help_text(program)), 0))

    def test_options_the_dialogue_runs_with(self):
        # "--" alone ends the options and leaves none; --trace, given twice too, only adds
        # standard error.
        for args in ([], ["--"], ["--trace"], ["--trace", "--trace"], ["--trace", "--"]):
            for program in PROGRAMS:
                with self.subTest(args=args, program=program):
                    result = run(program, b"3 5 1 4", args=args)
                    self.assertEqual((result.stdout, result.status),
                                     (native(expected(program, [5, 1, 4])), 0))
                    self.assertEqual(result.stderr == "", "--trace" not in args)

    @unittest.skipIf(WINDOWS, "needs /dev/full")
    def test_help_on_a_full_disk_fails(self):
        for program in PROGRAMS:
            with self.subTest(program=program), open("/dev/full", "wb") as full:
                process = subprocess.run(EMULATOR + [path(program), "--help"], stdout=full,
                                         stderr=subprocess.PIPE, check=False)
                self.assertEqual((process.stderr.decode(), process.returncode),
                                 (native("%s: cannot write to standard output: No space left on "
                                         "device\n" % program), 1))


if __name__ == "__main__":
    unittest.main(verbosity=2)
