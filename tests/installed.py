"""The installation: `cmake --install` into a fresh prefix lays out exactly the two programs and
their manual pages; the installed programs run; each page renders without a warning, and its
example runs print what the installed program prints.

Arguments: the build folder, then the cmake program."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from sorter_runs import BIN_DIR, EMULATOR, PROGRAMS, SUFFIX, expected, native

# sorter_runs has taken the build folder off the arguments; cmake follows it.
CMAKE = sys.argv.pop(1)

# Installed path -> what the file is, for every file the installation may write.
LAYOUT = {}
for name in PROGRAMS:
    LAYOUT["bin/" + name + SUFFIX] = "program"
    LAYOUT["share/man/man1/" + name + ".1"] = "page"

# A page's example: the piped command's input and program, then its output up to the block's end.
EXAMPLE = re.compile(r"^\.B printf \\\(aq(.*?)\\\(aq \| (\w+)\n(.*?)^\.EE$", re.M | re.S)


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

    def test_layout_is_the_programs_and_their_pages(self):
        self.assertEqual(self.install.returncode, 0, self.install.stderr)
        found = set()
        for folder, _, files in os.walk(self.prefix):
            found.update(os.path.relpath(os.path.join(folder, f), self.prefix).replace(os.sep, "/")
                         for f in files)
        self.assertEqual(found, set(LAYOUT))
        for relative, kind in LAYOUT.items():
            if kind == "program" and os.name != "nt" and not EMULATOR:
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
            with self.subTest(name), open(self.installed("share/man/man1/" + name + ".1")) as page:
                examples = EXAMPLE.findall(page.read())
                self.assertEqual(len(examples), 2)
                for stdin, program, output in examples:
                    self.assertEqual(program, name)
                    process = subprocess.run(EMULATOR + [self.installed("bin/" + name + SUFFIX)],
                                             input=stdin.encode(), capture_output=True, check=False)
                    self.assertEqual(process.stdout.decode(), native(roff_text(output)))

    @unittest.skipUnless(shutil.which("groff"), "groff is not installed")
    def test_pages_render_without_warnings(self):
        for name in PROGRAMS:
            with self.subTest(name):
                process = subprocess.run(
                    ["groff", "-man", "-ww", "-Tutf8", "-z",
                     self.installed("share/man/man1/" + name + ".1")],
                    capture_output=True, text=True, check=False)
                self.assertEqual((process.stderr, process.returncode), ("", 0))


if __name__ == "__main__":
    unittest.main(verbosity=2)
