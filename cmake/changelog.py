#!/usr/bin/env python3
"""The releases of CHANGELOG.md, for the build.

CHANGELOG.md lists the releases newest first, each under a heading "## 1.0.0 - 2026-12-22" and
each followed by its paragraphs and list items ("- ..."); the words above the first heading are
the title.

  changelog.py release CHANGELOG VERSION
      Checks that the top entry names VERSION and prints its date and that day's midnight UTC in
      seconds since 1970, as a CMake list: "2026-12-22;1797897600".
  changelog.py debian CHANGELOG PACKAGE MAINTAINER OUT
      Writes the releases to OUT as a Debian changelog: one entry a release, by MAINTAINER and
      dated with its day at midnight UTC, each of its paragraphs and list items one item.

A heading that is not a release, or a day that does not exist, is an error: the script says so on
standard error and exits with status 1.
"""

import datetime
import email.utils
import re
import sys

HEADING = re.compile(r"^## ([0-9]+\.[0-9]+\.[0-9]+) - ([0-9]{4}-[0-9]{2}-[0-9]{2})$")


def fail(message):
    """Ends the script with MESSAGE about CHANGELOG.md, the way the build reports it."""
    sys.exit(f"CHANGELOG.md: {message}")


def releases(path):
    """The releases of the file at PATH, newest first: (version, day, lines below the heading)."""
    found = []
    with open(path, encoding="utf-8") as changelog:
        for line in changelog.read().splitlines():
            if line.startswith("## "):
                match = HEADING.match(line)
                if not match:
                    fail(f"'{line}' is not '## VERSION - YYYY-MM-DD'")
                try:
                    day = datetime.date.fromisoformat(match[2])
                except ValueError:
                    fail(f"{match[2]} is not a date")
                found.append((match[1], day, []))
            elif found:
                found[-1][2].append(line)
    if not found:
        fail("no release, no heading '## VERSION - YYYY-MM-DD'")
    return found


def midnight(day):
    """DAY at midnight UTC."""
    return datetime.datetime.combine(day, datetime.time(), datetime.timezone.utc)


def release(path, version):
    """Prints the top entry's day and its epoch seconds, after checking that it names VERSION."""
    top, day, _ = releases(path)[0]
    if top != version:
        fail(f"the top entry is {top}, the project {version}")
    print(f"{day.isoformat()};{int(midnight(day).timestamp())}")


def items(lines):
    """The items of one release: each paragraph and each "- " list item, as its lines stripped."""
    found = []
    new_item = True
    for line in lines:
        if not line.strip():
            new_item = True
        elif line.startswith("- "):
            found.append([line[2:]])
            new_item = False
        elif new_item:
            found.append([line])
            new_item = False
        else:
            found[-1].append(line.strip())
    return found


def debian(path, package, maintainer, out):
    """Writes the releases of the file at PATH to OUT in the form of a Debian changelog."""
    entries = []
    for version, day, lines in releases(path):
        entry = f"{package} ({version}) unstable; urgency=medium\n\n"
        for item in items(lines):
            entry += f"  * {item[0]}\n" + "".join(f"    {line}\n" for line in item[1:])
        # The trailer's date as RFC 5322 writes it, in English whatever the locale.
        stamp = email.utils.format_datetime(midnight(day))
        entries.append(f"{entry}\n -- {maintainer}  {stamp}\n")
    with open(out, "w", encoding="utf-8", newline="\n") as changelog:
        changelog.write("\n".join(entries))


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "release":
        release(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 6 and sys.argv[1] == "debian":
        debian(*sys.argv[2:])
    else:
        sys.exit(__doc__)
