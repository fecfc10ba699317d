"""The installation: `cmake --install` into a fresh prefix lays out exactly the two programs, their
manual pages and the documents; the installed programs run; each page carries the release date,
renders without a warning, and its example runs print what the installed program prints; the
compressed files are the same from build to build; the documents say what the source's do.

Arguments (both optional): the build folder, then the cmake program."""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from sorter_runs import BIN_DIR, EMULATOR, PROGRAMS, SUFFIX, WINDOWS, expected, native

# sorter_runs has taken the build folder off the arguments; cmake follows it.
CMAKE = (sys.argv.pop(1) if len(sys.argv) > 1 and not sys.argv[1].startswith("-")
         else shutil.which("cmake"))
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# A Unix installation compresses the pages and the changelog and turns the licence into Debian's
# copyright file; a Windows one carries the pages and the source's texts as they are.
PAGE_SUFFIX = ".1" if WINDOWS else ".1.gz"
DOCS = {"LICENSE": "licence", "CHANGELOG.md": "changelog"} if WINDOWS else {
    "share/doc/sorters/copyright": "copyright", "share/doc/sorters/changelog.gz": "changelog"}

# Installed path -> what the file is, for every file the installation may write.
LAYOUT = dict(DOCS)
for name in PROGRAMS:
    LAYOUT["bin/" + name + SUFFIX] = "program"
    LAYOUT["share/man/man1/" + name + PAGE_SUFFIX] = "page"

# The top release of CHANGELOG.md: its version and its date.
with open(os.path.join(SOURCE_DIR, "CHANGELOG.md"), encoding="utf-8") as changelog:
    RELEASES = re.findall(r"^## (\S+) - (\d{4}-\d\d-\d\d)$", changelog.read(), re.M)

# A page's example: the piped command's input and program, then its output up to the block's end.
EXAMPLE = re.compile(r"^\.B printf \\\(aq(.*?)\\\(aq \| (\w+)\n(.*?)^\.EE$", re.M | re.S)
# The page's example of --trace: its input and program, then the trace up to the block's end.
TRACE_EXAMPLE = re.compile(
    r"^\.B printf \\\(aq([^\n]*?)\\\(aq \| (\w+) \\-\\-trace >/dev/null\n(.*?)^\.EE$", re.M | re.S)
# An option in the page's OPTIONS section, and one in the lines of --help.
PAGE_OPTION = re.compile(r"^\.TP\n\.B \\-\\-(\w+)$", re.M)
HELP_OPTION = re.compile(r"^      --(\w+)  ", re.M)


def roff_text(source):
    """The text that no-fill roff lines show, for the escapes the pages use in their examples."""
    return source.replace("\\c\n", "").replace("\\-", "-").replace("\\(aq", "'")


class Installation(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="sorters-install-")
        cls.install = subprocess.run([CMAKE, "--install", BIN_DIR, "--prefix", cls.prefix],
                                     capture_output=True, text=True, check=False)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix)

    def installed(self, relative):
        return os.path.join(self.prefix, relative)

    def read(self, relative):
        """An installed text file's contents, uncompressed."""
        opener = gzip.open if relative.endswith(".gz") else open
        with opener(self.installed(relative), "rt", encoding="utf-8") as file:
            return file.read()

    def page(self, name):
        return self.read("share/man/man1/" + name + PAGE_SUFFIX)

    def test_layout_is_the_programs_and_their_pages(self):
        self.assertEqual(self.install.returncode, 0, self.install.stderr)
        found = set()
        for folder, _, files in os.walk(self.prefix):
            found.update(os.path.relpath(os.path.join(folder, f), self.prefix).replace(os.sep, "/")
                         for f in files)
        self.assertEqual(found, set(LAYOUT))
        for relative, kind in LAYOUT.items():
            if kind == "program" and os.name != "nt":
                self.assertTrue(os.access(self.installed(relative), os.X_OK), relative)

    def test_installed_programs_run(self):
        for name in PROGRAMS:
            with self.subTest(name):
                process = subprocess.run(EMULATOR + [self.installed("bin/" + name + SUFFIX)],
                                         input=b"3 5 1 4", capture_output=True, check=False)
                self.assertEqual(process.stdout.decode(), native(expected(name, [5, 1, 4])))
                self.assertEqual((process.stderr, process.returncode), (b"", 0))

    def test_page_examples_are_what_the_program_prints(self):
        for name in PROGRAMS:
            with self.subTest(name):
                examples = EXAMPLE.findall(self.page(name))
                self.assertEqual(len(examples), 2)
                for stdin, program, output in examples:
                    self.assertEqual(program, name)
                    process = subprocess.run(EMULATOR + [self.installed("bin/" + name + SUFFIX)],
                                             input=stdin.encode(), capture_output=True, check=False)
                    self.assertEqual(process.stdout.decode(), native(roff_text(output)))

    def test_page_trace_example_is_what_the_program_traces(self):
        for name in PROGRAMS:
            with self.subTest(name):
                examples = TRACE_EXAMPLE.findall(self.page(name))
                self.assertEqual(len(examples), 1)
                stdin, program, trace = examples[0]
                self.assertEqual(program, name)
                process = subprocess.run(EMULATOR + [self.installed("bin/" + name + SUFFIX),
                                                     "--trace"],
                                         input=roff_text(stdin).encode(), capture_output=True,
                                         check=False)
                self.assertEqual(process.stderr.decode(), native(roff_text(trace)))

    def test_pages_document_every_option_that_help_lists(self):
        for name in PROGRAMS:
            with self.subTest(name):
                process = subprocess.run(EMULATOR + [self.installed("bin/" + name + SUFFIX),
                                                     "--help"], capture_output=True, text=True,
                                         check=False)
                page = self.page(name)
                options = page[page.index(".SH OPTIONS\n"):page.index(".SH EXIT STATUS\n")]
                self.assertEqual(PAGE_OPTION.findall(options), HELP_OPTION.findall(process.stdout))
                self.assertEqual(len(PAGE_OPTION.findall(options)), 3)
                self.assertIn("\n.B 2\n", page[page.index(".SH EXIT STATUS\n"):])

    @unittest.skipUnless(shutil.which("groff"), "groff is not installed")
    def test_pages_render_without_warnings(self):
        for name in PROGRAMS:
            with self.subTest(name):
                process = subprocess.run(["groff", "-man", "-ww", "-Tutf8", "-z"],
                                         input=self.page(name), capture_output=True, text=True,
                                         check=False)
                self.assertEqual((process.stderr, process.returncode), ("", 0))

    def test_pages_carry_the_release_date_and_version(self):
        version, date = RELEASES[0]
        for name in PROGRAMS:
            with self.subTest(name):
                header = re.search(r"^\.TH .*$", self.page(name), re.M).group(0)
                self.assertEqual(header, '.TH %s 1 %s "sorters %s" "User Commands"'
                                 % (name.upper(), date, version))

    @unittest.skipIf(WINDOWS, "a Windows installation compresses nothing")
    def test_compressed_files_are_gzip_9_without_name_or_time(self):
        for relative in LAYOUT:
            if relative.endswith(".gz"):
                with self.subTest(relative), open(self.installed(relative), "rb") as file:
                    header = file.read(10)
                    flags, mtime, extra_flags = header[3], header[4:8], header[8]
                    self.assertEqual(header[:3], b"\x1f\x8b\x08")
                    self.assertEqual(flags & 0x08, 0, "the original file name is stored")
                    self.assertEqual(mtime, bytes(4), "a modification time is stored")
                    self.assertEqual(extra_flags, 2, "not compressed with the best compression")

    @unittest.skipIf(WINDOWS, "a Windows installation carries the source's texts as they are")
    def test_copyright_quotes_the_licence(self):
        with open(os.path.join(SOURCE_DIR, "LICENSE"), encoding="utf-8") as licence:
            notice, permission = licence.read().split("\n\n", 2)[1:]
        copyright_file = self.read("share/doc/sorters/copyright")
        fields, body = copyright_file.split("\nLicense: Expat\n")
        fields += "\n"
        self.assertTrue(fields.startswith("Format: https://www.debian.org/doc/packaging-manuals/"
                                          "copyright-format/1.0/\n"))
        self.assertIn("\nCopyright: " + notice.removeprefix("Copyright (c) ") + "\n", fields)
        quoted = "".join(" " + (line or ".") + "\n" for line in permission.rstrip("\n").split("\n"))
        self.assertEqual(body, quoted)

    @unittest.skipIf(WINDOWS, "a Windows installation carries the source's texts as they are")
    def test_changelog_has_an_entry_for_every_release(self):
        changelog = self.read("share/doc/sorters/changelog.gz")
        headers = re.findall(r"^sorters \((\S+)\) unstable; urgency=medium$", changelog, re.M)
        trailers = re.findall(r"^ -- .+ <.+@.+>  \w{3}, (\d\d) (\w{3}) (\d{4}) 00:00:00 \+0000$",
                              changelog, re.M)
        months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()
        dates = ["%s-%02d-%s" % (year, months.index(month) + 1, day)
                 for day, month, year in trailers]
        self.assertEqual(list(zip(headers, dates)), RELEASES)


if __name__ == "__main__":
    unittest.main(verbosity=2)
