"""The pointers into bench/TUNING.md: every `(bench/TUNING.md, "<entry>")` in a source comment names
an entry `## <entry>` of that file, so that no reason in the code points at nothing. A pointer may
wrap onto the next comment line.

Takes no arguments; reads the sources next to this script."""

import pathlib
import re
import unittest

SOURCE_DIR = pathlib.Path(__file__).resolve().parent.parent
FOLDERS = ("apps", "bench", "console", "dialogue", "machine", "sorting", "tests")
POINTER = re.compile(r'bench/TUNING\.md,\s+"([^"]+)"')


def source_pointers():
    """(file, entry name) for every pointer, comment line breaks inside it joined."""
    for folder in FOLDERS:
        for path in sorted((SOURCE_DIR / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            text = re.sub(r"\n\s*//\s*", " ", path.read_text(encoding="utf-8"))
            for name in POINTER.findall(text):
                yield path.relative_to(SOURCE_DIR), re.sub(r"\s+", " ", name)


class TuningPointers(unittest.TestCase):
    def test_every_pointer_names_an_entry(self):
        tuning = (SOURCE_DIR / "bench" / "TUNING.md").read_text(encoding="utf-8")
        entries = {line[3:].strip() for line in tuning.splitlines() if line.startswith("## ")}
        pointers = list(source_pointers())
        self.assertTrue(pointers, "no pointer found: the pattern no longer matches the sources")
        missing = [f"{path}: {name}" for path, name in pointers if name not in entries]
        self.assertEqual(missing, [], "pointers without an entry")


if __name__ == "__main__":
    unittest.main()
