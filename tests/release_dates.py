"""cmake/changelog.py, which every build runs on CHANGELOG.md: the release date and its epoch that
the pages and the packages carry, the Debian changelog, and the changelogs it refuses.

Takes no arguments; runs the script next to this one's folder on changelogs of its own."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent / "cmake" / "changelog.py"
TITLE = "# Changelog\n\nWords above the releases.\n\n"

# (case, top heading, version, the script's answer or its message): the epoch is the day's
# midnight UTC, leap days and the first day included.
RELEASES = [
    ("the first day of the epoch", "## 0.1.0 - 1970-01-01", "0.1.0", "1970-01-01;0"),
    ("a leap day", "## 1.0.0 - 2024-02-29", "1.0.0", "2024-02-29;1709164800"),
    ("the day after a century's missing leap day", "## 2.0.0 - 2100-03-01", "2.0.0",
     "2100-03-01;4107542400"),
    ("another version than the project's", "## 1.0.0 - 2026-12-22", "1.1.0",
     "CHANGELOG.md: the top entry is 1.0.0, the project 1.1.0"),
    ("a day that does not exist", "## 1.0.0 - 2026-02-29", "1.0.0",
     "CHANGELOG.md: 2026-02-29 is not a date"),
    ("a heading that is not a release", "## Unreleased", "1.0.0",
     "CHANGELOG.md: '## Unreleased' is not '## VERSION - YYYY-MM-DD'"),
]

# Two releases, with list items, a paragraph and lines that wrap, and their Debian changelog.
CHANGELOG = TITLE + """## 1.1.0 - 2026-12-26

- `--help`, which reads no input; an unknown option is a usage error,
  with status 2.
- Faster.

A paragraph of its own
  over two lines.

## 1.0.0 - 2026-12-22

- The first release.
"""
DEBIAN = """sorters (1.1.0) unstable; urgency=medium

  * `--help`, which reads no input; an unknown option is a usage error,
    with status 2.
  * Faster.
  * A paragraph of its own
    over two lines.

 -- A Maintainer <a@example.org>  Sat, 26 Dec 2026 00:00:00 +0000

sorters (1.0.0) unstable; urgency=medium

  * The first release.

 -- A Maintainer <a@example.org>  Tue, 22 Dec 2026 00:00:00 +0000
"""


def run(*arguments):
    """The script's exit status and what it wrote on standard output and standard error."""
    done = subprocess.run([sys.executable, str(SCRIPT), *arguments], capture_output=True,
                          text=True, check=False)
    return done.returncode, done.stdout.strip(), done.stderr.strip()


class ReleaseDates(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.changelog = pathlib.Path(self.folder.name) / "CHANGELOG.md"

    def tearDown(self):
        self.folder.cleanup()

    def test_top_release(self):
        for case, heading, version, answer in RELEASES:
            with self.subTest(case):
                self.changelog.write_text(f"{TITLE}{heading}\n\n- Words.\n", encoding="utf-8")
                status, out, err = run("release", str(self.changelog), version)
                if answer.startswith("CHANGELOG.md: "):
                    self.assertEqual((status, out, err), (1, "", answer))
                else:
                    self.assertEqual((status, out, err), (0, answer, ""))

    def test_debian_changelog(self):
        self.changelog.write_text(CHANGELOG, encoding="utf-8")
        debian = pathlib.Path(self.folder.name) / "changelog"
        status, _, err = run("debian", str(self.changelog), "sorters",
                             "A Maintainer <a@example.org>", str(debian))
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(debian.read_bytes().decode("utf-8"), DEBIAN)


if __name__ == "__main__":
    unittest.main(verbosity=2)
