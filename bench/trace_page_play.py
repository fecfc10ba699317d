"""Measures how fast the trace page plays at each speed it offers: the calls (and inner steps)
it passes a second, as the page's own clock sees them, beside the speed asked for. A benchmark,
not a test: the figures go into the closing notes and bench/TUNING.md, nothing asserts them.

    python3 bench/trace_page_play.py [BUILD] [--seconds S]

Needs headless Chromium; writes one page of 10^4 random elements a program into a temporary
folder."""

import os
import random
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "tests"))
SECONDS = float(sys.argv[sys.argv.index("--seconds") + 1]) if "--seconds" in sys.argv else 2.0
if "--seconds" in sys.argv:
    del sys.argv[sys.argv.index("--seconds"):sys.argv.index("--seconds") + 2]

import trace_page  # noqa: E402  (after the path and the build folder are set)

SPEEDS = (1, 2, 4, 10, 30, 100, 1000)
# The positions passed in inner mode, counted in the page: each call's inner steps, or one.
PASSED = """(() => {
  const [k, j] = here();
  let passed = j > 0 ? j : 1;
  for (let call = 1; call < k; ++call) {
    passed += Math.max(1, innerCount(call));
  }
  return [k === 0 ? 0 : passed, performance.now()];
})()"""


def rate(browser, speed, inner):
    """Positions a second during SECONDS of play at `speed`, from step 0."""
    browser.value("pause(); show(0); document.getElementById('speed').value = '%d'" % speed)
    start = browser.value(PASSED if inner else "[0, performance.now()]")
    browser.value("play()")
    time.sleep(SECONDS)
    end = browser.value(PASSED if inner else "[Number(document.body.dataset.step), "
                        "performance.now()]")
    browser.value("pause()")
    return (end[0] - start[0]) / ((end[1] - start[1]) / 1000)


def main():
    rng = random.Random(2027)
    n = 10000
    stdin = ("%d %s" % (n, " ".join(str(rng.randint(-10**6, 10**6)) for _ in range(n)))).encode()
    with tempfile.TemporaryDirectory() as directory:
        print("| program | mode | " + " | ".join("%d/s" % s for s in SPEEDS) + " |")
        print("| --- | --- |" + " --- |" * len(SPEEDS))
        for program in ("heapsorter", "quicksorter"):
            _, page = trace_page.write_page(program, stdin, directory)
            for inner in (False, True):
                browser = trace_page.Browser(trace_page.page_url(page, 0))
                try:
                    if inner:
                        browser.value("setInner(true)")
                    rates = [statistics.median(rate(browser, speed, inner) for _ in range(3))
                             for speed in SPEEDS]
                finally:
                    browser.close()
                print("| %s | %s | %s |" % (program, "inner steps" if inner else "calls",
                                           " | ".join("%.1f" % r for r in rates)))


if __name__ == "__main__":
    main()
