"""Makes the README's pictures of the --trace-page page, one a program:

    python3 docs/screenshots.py [BUILD]      # BUILD: build/check when none is given

Each program writes its page for a small input, and headless Chromium (on PATH) photographs it
at one call into docs/heapsorter-page.png and docs/quicksorter-page.png, and at one inner step of
a call into docs/heapsorter-inner.png and docs/quicksorter-inner.png."""

import os
import shutil
import subprocess
import sys
import tempfile

DOCS = os.path.dirname(os.path.abspath(__file__))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                        os.path.join(os.path.dirname(DOCS), "build", "check"))

# Each program's input, the step shown (K.J: inner step J of call K), the picture's name and the
# window's height that holds the page.
SHOTS = [
    ("heapsorter", b"12 31 -4 17 8 25 -12 3 19 -8 12 6 22", "11", "page", 760),
    ("quicksorter", b"12 31 -4 17 8 25 -12 3 19 -8 12 6 22", "2", "page", 600),
    ("heapsorter", b"12 31 -4 17 8 25 -12 3 19 -8 12 6 22", "11.4", "inner", 760),
    ("quicksorter", b"12 31 -4 17 8 25 -12 3 19 -8 12 6 22", "2.6", "inner", 600),
]


def main():
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if browser is None:
        sys.exit("screenshots.py: chromium is not on PATH")
    with tempfile.TemporaryDirectory() as work:
        for program, stdin, step, name, height in SHOTS:
            page = os.path.join(work, program + ".html")
            subprocess.run([os.path.join(BUILD, program), "--trace-page", page], input=stdin,
                           stdout=subprocess.DEVNULL, check=True)
            command = [browser, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                       "--disable-background-networking", "--disable-component-update",
                       "--disable-sync", "--hide-scrollbars",
                       "--user-data-dir=" + os.path.join(work, "profile-" + program),
                       "--window-size=1280,%d" % height,
                       "--screenshot=" + os.path.join(DOCS, "%s-%s.png" % (program, name))]
            if hasattr(os, "geteuid") and os.geteuid() == 0:
                command.append("--no-sandbox")
            subprocess.run(command + ["file://%s#step=%s" % (page, step)],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            print("docs/%s-%s.png" % (program, name))


if __name__ == "__main__":
    main()
