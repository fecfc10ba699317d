"""--trace-page, end to end: the programs write the page whole or not at all, with their errors,
and headless Chromium opens the pages they wrote: at #step=K the page's caption is line K of
--trace and its slots hold that line's array, a screenshot shows the step's colours, and a page of
10^5 elements shows its first step within the budget. Without chromium (on PATH, or named by
SORTERS_CHROMIUM) the browser tests skip."""

import base64
import fcntl
import html
import json
import os
import random
import re
import resource
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest
import zlib
from concurrent.futures import ThreadPoolExecutor

from sorter_runs import (EMULATOR, PROGRAMS, WINDOWS, LENGTH_PROMPT, expected, limit, native, path,
                         run, run_with_open_input)
from trace import TRACES
from inner_steps import heap_positions, quick_positions

CHROMIUM = os.environ.get("SORTERS_CHROMIUM") or next(
    (found for found in map(shutil.which, ("chromium", "chromium-browser", "google-chrome"))
     if found), None)
# How long a page of 10^5 elements may take from the start of its loading to its first picture.
FIRST_PICTURE_MS = 2000
# The page's colours, as its style sheet names them.
CHANGED = (0xB8, 0x54, 0x00)
BAR = (0x4A, 0x78, 0xB5)
FRAME = (0xE3, 0xEC, 0xFA)
PATH = (0x70, 0x48, 0xE8)


def write_page(program, stdin, directory, name="page.html", args=(), setup=None, variant=""):
    """Runs program (or its variant) with --trace-page NAME in `directory` (so that the name is
    the same to a native and to an emulated program) and returns the run and the page's path."""
    command = [os.path.abspath(path(program, variant)), "--trace-page", name] + list(args)
    process = subprocess.run(EMULATOR + command, input=stdin, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, cwd=directory, preexec_fn=setup, timeout=300,
                             check=False)
    return process, os.path.join(directory, name)


def chromium(url, *how):
    """Runs headless Chromium on url with the options `how` and returns its standard output."""
    with tempfile.TemporaryDirectory() as profile:
        command = [CHROMIUM, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update",
                   "--disable-sync", "--user-data-dir=" + profile, "--window-size=1200,900"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            command.append("--no-sandbox")
        process = subprocess.run(command + list(how) + [url], stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, timeout=120, check=True)
        return process.stdout.decode("utf-8")


def high(fd):
    """fd moved above 9, so that a child can put it at 3 or 4 without clobbering another."""
    moved = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10)
    os.close(fd)
    return moved


class Browser:
    """Headless Chromium driven through the DevTools protocol on a pipe (--remote-debugging-pipe:
    JSON messages ended by NUL on descriptors 3 and 4), with one page open."""

    def __init__(self, url):
        self.profile = tempfile.TemporaryDirectory(ignore_cleanup_errors=True)
        commands, self.to_browser = map(high, os.pipe())
        self.from_browser, replies = map(high, os.pipe())
        # The browser expects its ends as descriptors 3 and 4; the copies dup2 makes there are the
        # only descriptors of this process that it inherits.
        def ends():
            os.dup2(commands, 3)
            os.dup2(replies, 4)
        command = [CHROMIUM, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update",
                   "--disable-sync", "--user-data-dir=" + self.profile.name,
                   "--window-size=1200,900", "--remote-debugging-pipe"]
        if os.geteuid() == 0:
            command.append("--no-sandbox")
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        preexec_fn=ends, close_fds=False,
                                        start_new_session=True)
        os.close(commands)
        os.close(replies)
        self.pending = b""
        self.count = 0
        self.session = None
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=target, flatten=True)[
            "sessionId"]
        self.call("Page.enable")
        self.call("Page.navigate", url=url)
        self.wait_for("Page.loadEventFired")

    def message(self):
        while b"\0" not in self.pending:
            chunk = os.read(self.from_browser, 1 << 16)
            if not chunk:
                raise AssertionError("the browser ended")
            self.pending += chunk
        text, self.pending = self.pending.split(b"\0", 1)
        return json.loads(text)

    def call(self, method, **params):
        self.count += 1
        request = {"id": self.count, "method": method, "params": params}
        if self.session is not None:
            request["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(request).encode() + b"\0")
        while True:
            reply = self.message()
            if reply.get("id") == self.count:
                if "error" in reply:
                    raise AssertionError("%s: %s" % (method, reply["error"]))
                return reply["result"]

    def wait_for(self, event):
        while self.message().get("method") != event:
            pass

    def value(self, expression):
        return self.call("Runtime.evaluate", expression=expression,
                         returnByValue=True)["result"].get("value")

    def until(self, expression, want, seconds=10):
        """The value of expression once it is `want`, or after `seconds` whatever it is then."""
        deadline = time.monotonic() + seconds
        while True:
            got = self.value(expression)
            if got == want or time.monotonic() > deadline:
                return got
            time.sleep(0.02)

    def key(self, key, code, number):
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=key, code=code,
                      windowsVirtualKeyCode=number, nativeVirtualKeyCode=number)

    def close(self):
        os.close(self.to_browser)
        os.close(self.from_browser)
        # The browser and the processes it started, its own group.
        os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait()
        self.profile.cleanup()


def page_url(page, step):
    return "file://" + os.path.abspath(page) + "#step=%d" % step


def shown(dom):
    """What the dumped page shows: its caption, its slots' values by slot (from the arr[k] = v
    items), its position text and the milliseconds it took to its first picture."""
    caption = re.search(r'<p class="text" id="caption"[^>]*>(.*?)</p>', dom, re.S).group(1)
    slots = [int(value) for value in re.findall(r'<li>arr\[-?\d+\] = (-?\d+)</li>', dom)]
    position = re.search(r'<span id="position">(.*?)</span>', dom).group(1)
    ready = int(re.search(r'data-ready-ms="(\d+)"', dom).group(1))
    return html.unescape(caption), slots, position, ready


def told(dom):
    """What the dumped page says of its trace as a whole, as text: its title, its heading and its
    result line."""
    def text(pattern):
        found = re.search(pattern, dom, re.S)
        return html.unescape(re.sub(r"<[^>]*>", "", found.group(1))).strip()
    return (text(r"<title>(.*?)</title>"), text(r"<h1>(.*?)</h1>"),
            text(r'<p class="text" id="result">(.*?)</p>'))


def data_blocks(page):
    """The texts of the page's data blocks, in order."""
    with open(page, encoding="utf-8") as written:
        return re.findall(r'class="trace-data">\n(.*?)</script>', written.read(), re.S)


def pixels(png):
    """The set of (r, g, b) colours of a PNG that Chromium wrote: 8-bit RGB or RGBA, not
    interlaced. Standard library only."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    at, chunks, header = 8, [], None
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        data = png[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", data)
        elif kind == b"IDAT":
            chunks.append(data)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, header
    size = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * size
    previous = bytearray(stride)
    colours = set()
    for row in range(height):
        kind = raw[row * (stride + 1)]
        line = bytearray(raw[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - size] if i >= size else 0
            up = previous[i]
            corner = previous[i - size] if i >= size else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0), (abs(guess - up), 1), (abs(guess - corner), 2))
                line[i] = (line[i] + (left, up, corner)[near[1]]) & 0xFF
        for i in range(0, stride, size):
            colours.add((line[i], line[i + 1], line[i + 2]))
        previous = line
    return colours


def bar_colours(browser, right_half=False):
    """The colours of a screenshot of the bars alone (or of their right half): no legend swatch
    or other part of the page can stand in for a bar."""
    box = browser.value("(() => { const r = document.getElementById('bars')"
                        ".getBoundingClientRect(); const half = %s;"
                        " return {x: half ? r.left + r.width / 2 : r.left, y: r.top,"
                        " width: half ? r.width / 2 : r.width, height: r.height, scale: 1}; })()"
                        % ("true" if right_half else "false"))
    shot = browser.call("Page.captureScreenshot", format="png", clip=box)
    return pixels(base64.b64decode(shot["data"]))


def trace_lines(program, stdin):
    """The lines of --trace for stdin, and the run's standard output."""
    result = run(program, stdin, args=["--trace"])
    return result.stderr.replace("\r\n", "\n").splitlines(), result.stdout


def array_of(line):
    return [int(value) for value in line.split(": ", 1)[1].split(",")]


# Inputs: the README's examples, bad input, one and two elements, ties, and a few random ones.
rng = random.Random(20261226)
INPUTS = [
    ("heapsorter", b"3 5 1 4"),
    ("quicksorter", b"8 0 5 3 -7 9 3 0 100"),
    ("heapsorter", b"4 7 x 9 2"),
    ("quicksorter", b"4 7 x 9 2"),
    ("heapsorter", b"1 42"),
    ("quicksorter", b"1 42"),
    ("heapsorter", b"2 1 2"),
    ("quicksorter", b"2 2 1"),
    ("heapsorter", b"9 3 3 1 3 1 1 3 3 1"),
    ("quicksorter", b"9 3 3 1 3 1 1 3 3 1"),
] + [(program, ("%d %s" % (n, " ".join(str(rng.randint(-99, 99)) for _ in range(n)))).encode())
     for program, n in (("heapsorter", 20), ("quicksorter", 20), ("heapsorter", 31))]


class PageFile(unittest.TestCase):
    """The page is written whole under its name, or the run says why not."""

    def test_page_beside_an_unchanged_dialogue(self):
        for program in PROGRAMS:
            with self.subTest(program=program), tempfile.TemporaryDirectory() as directory:
                process, page = write_page(program, b"3 5 1 4", directory, args=["--trace"])
                traced = run(program, b"3 5 1 4", args=["--trace"])
                self.assertEqual((process.stdout.decode(), process.stderr.decode(),
                                  process.returncode),
                                 (native(expected(program, [5, 1, 4])), traced.stderr, 0))
                with open(page, encoding="utf-8") as written:
                    text = written.read()
                self.assertTrue(text.startswith("<!DOCTYPE html>"))
                self.assertTrue(text.rstrip().endswith("</html>"))
                # Nothing outside the page's own text but numbers, and no other file left.
                blocks = data_blocks(page)
                self.assertEqual(len(blocks), 1)
                self.assertRegex(blocks[0], r"^[-0-9 \n]*$")
                # It loads nothing: no address but the SVG namespace's, no source, no link.
                loads = re.findall(r"(?i)(?:https?:|src=|href=|url\(|@import|fetch\()\S*",
                                   text.replace('"http://www.w3.org/2000/svg"', ""))
                self.assertEqual(loads, [])
                self.assertEqual(os.listdir(directory), ["page.html"])

    def test_an_existing_file_is_replaced(self):
        with tempfile.TemporaryDirectory() as directory:
            with open(os.path.join(directory, "page.html"), "w") as old:
                old.write("old")
            process, page = write_page("heapsorter", b"2 1 2", directory)
            self.assertEqual(process.returncode, 0)
            with open(page, encoding="utf-8") as written:
                self.assertTrue(written.read().startswith("<!DOCTYPE html>"))
            self.assertEqual(os.listdir(directory), ["page.html"])

    def test_a_file_that_cannot_be_created_ends_the_run_before_it_reads(self):
        # Standard input stays open and silent: a run that read it would wait.
        with tempfile.TemporaryDirectory() as directory:
            # A missing folder is named as what failed, a folder given as FILE as FILE.
            long_name = os.path.join("no such folder", "x" * 300 + ".html")
            for name, failure in ((long_name, "cannot create a file in 'no such folder': "
                                              "No such file or directory"),
                                  (".", "cannot write '.': Is a directory")):
                for program in PROGRAMS:
                    with self.subTest(name=name, program=program), \
                            tempfile.TemporaryFile() as out:
                        status, stderr = run_with_open_input(
                            EMULATOR + [path(program), "--trace-page=" + name], out)
                        out.seek(0)
                        self.assertEqual((out.read(), stderr, status),
                                         (b"", native("%s: %s\n" % (program, failure)), 1))
            self.assertEqual(os.listdir(directory), [])

    def test_a_rejected_length_still_makes_a_page(self):
        with tempfile.TemporaryDirectory() as directory:
            process, page = write_page("quicksorter", b"0", directory)
            self.assertEqual((process.stdout.decode(), process.returncode),
                             (native(LENGTH_PROMPT + "Illegal input array length!\n"), 0))
            self.assertTrue(os.path.exists(page))

    @unittest.skipIf(WINDOWS, "file-size limits are POSIX's")
    def test_a_write_that_fails_later_is_reported_after_the_dialogue(self):
        # The page may not grow past 64 KiB; the dialogue runs to its end, then the run says why
        # the page is missing, and leaves neither it nor its temporary file.
        elements = [rng.randint(-10**9, 10**9) for _ in range(2000)]
        stdin = ("%d %s" % (len(elements), " ".join(map(str, elements)))).encode()
        for program in PROGRAMS:
            with self.subTest(program=program), tempfile.TemporaryDirectory() as directory:
                process, _ = write_page(program, stdin, directory,
                                        setup=limit(resource.RLIMIT_FSIZE, 64 << 10))
                self.assertEqual((process.stdout.decode(), process.stderr.decode(),
                                  process.returncode),
                                 (expected(program, elements),
                                  "%s: cannot write 'page.html': File too large\n" % program, 1))
                self.assertEqual(os.listdir(directory), [])


@unittest.skipUnless(CHROMIUM, "chromium is not installed: the pages are not opened")
class InTheBrowser(unittest.TestCase):
    def test_each_step_shows_its_trace_line(self):
        # Every step of the README's examples; the first, one between and the last of the others.
        with tempfile.TemporaryDirectory() as directory:
            views = []
            for number, (program, stdin) in enumerate(INPUTS):
                lines, _ = trace_lines(program, stdin)
                _, page = write_page(program, stdin, directory, "page%d.html" % number)
                total = len(lines)
                steps = range(total + 1) if number < 2 else {1, total // 2, total}
                views += [(program, stdin, lines, page, step)
                          for step in sorted(steps) if 1 <= step <= total]
            # Each dump is a browser of its own: a few at once.
            with ThreadPoolExecutor(max_workers=4) as pool:
                dumps = list(pool.map(lambda view: chromium(page_url(view[3], view[4]),
                                                            "--dump-dom"), views))
            for (program, stdin, lines, _, step), dom in zip(views, dumps):
                with self.subTest(program=program, stdin=stdin, step=step):
                    caption, slots, position, _ = shown(dom)
                    self.assertEqual(position, "step %d of %d" % (step, len(lines)))
                    self.assertEqual(caption, lines[step - 1])
                    self.assertEqual(slots, array_of(lines[step - 1]))
                    if step == len(lines):
                        self.assertEqual(slots, sorted(slots, reverse=program == "heapsorter"))

    def test_keys_buttons_slider_and_address(self):
        program, stdin = INPUTS[1]
        lines, _ = trace_lines(program, stdin)
        last = len(lines)
        with tempfile.TemporaryDirectory() as directory:
            _, page = write_page(program, stdin, directory)
            browser = Browser("file://" + os.path.abspath(page))
            try:
                state = ("[document.body.dataset.step, location.hash, "
                         "document.getElementById('caption').textContent]")
                def at(step):
                    # Events and timers reach the page a moment after the call that made them.
                    want = [str(step), "#step=%d" % step,
                            lines[step - 1] if step > 0 else "The input arr[] is: 0,5,3,-7,9,3,0,100"]
                    self.assertEqual(browser.until(state, want), want)
                browser.key("ArrowRight", "ArrowRight", 39)
                browser.key("ArrowRight", "ArrowRight", 39)
                at(2)
                browser.key("End", "End", 35)
                at(last)
                browser.key("ArrowRight", "ArrowRight", 39)
                at(last)
                browser.key("ArrowLeft", "ArrowLeft", 37)
                at(last - 1)
                browser.key("Home", "Home", 36)
                at(0)
                browser.key("ArrowLeft", "ArrowLeft", 37)
                at(0)
                for button, step in (("last", last), ("back", last - 1), ("first", 0),
                                     ("forward", 1)):
                    browser.value("document.getElementById('%s').click()" % button)
                    at(step)
                browser.value("const s = document.getElementById('slider'); s.value = 3;"
                              "s.dispatchEvent(new Event('input'))")
                at(3)
                browser.value("location.hash = '#step=4'")
                at(4)
                # Space plays from the start once the last step was reached, and stops there.
                browser.value("document.getElementById('speed').value = '30'")
                browser.key("End", "End", 35)
                at(last)
                browser.key(" ", "Space", 32)
                self.assertEqual(browser.until("document.getElementById('play').ariaLabel",
                                               "Pause"), "Pause")
                self.assertEqual(browser.until("document.getElementById('play').ariaLabel",
                                               "Play"), "Play")
                at(last)
            finally:
                browser.close()

    def test_a_run_without_calls(self):
        with tempfile.TemporaryDirectory() as directory:
            for program, stdin, want, values in (
                    ("quicksorter", b"1 -5", "The input arr[] is: -5", [-5]),
                    ("heapsorter", b"0", "Illegal input array length!", [])):
                with self.subTest(program=program):
                    _, page = write_page(program, stdin, directory)
                    caption, slots, position, _ = shown(chromium(page_url(page, 0), "--dump-dom"))
                    self.assertEqual((caption, slots), (want, values))

    def test_a_page_in_many_blocks_reads_as_one(self):
        # The -tiny programs cut the page's data into blocks of 16 characters: a cut falls at every
        # kind of place between two numbers, and the page reads the same trace as from one block.
        with tempfile.TemporaryDirectory() as directory:
            views = []
            for number, (program, stdin) in enumerate(INPUTS):
                total = len(trace_lines(program, stdin)[0])
                pages = [write_page(program, stdin, directory, "page%d%s.html" % (number, variant),
                                    variant=variant)[1] for variant in ("", "tiny")]
                whole, cut = map(data_blocks, pages)
                with self.subTest(program=program, stdin=stdin):
                    self.assertEqual(len(whole), 1)
                    self.assertEqual("".join(cut), whole[0])
                    self.assertGreater(len(cut), len(whole[0]) // 32)
                    for block in cut:
                        self.assertTrue(len(block) <= 16 or len(block.split()) == 1, block)
                views += [(program, stdin, page, total) for page in pages]
            with ThreadPoolExecutor(max_workers=4) as pool:
                dumps = list(pool.map(lambda view: chromium(page_url(view[2], view[3]),
                                                            "--dump-dom"), views))
            for at in range(0, len(views), 2):
                program, stdin, _, total = views[at]
                with self.subTest(program=program, stdin=stdin):
                    one, many = dumps[at:at + 2]
                    self.assertEqual(shown(many)[:3], shown(one)[:3])
                    self.assertEqual(told(many), told(one))
                    self.assertEqual(shown(one)[2], "step %d of %d" % (total, total))

    def test_a_page_that_cannot_be_read_says_so(self):
        # A heapsorter page, so that one read as the defaults would name the other program. Each
        # case: what is wrong, the data made from the page's lines of numbers (the input, then a
        # line a step), whether the program's name is read, and how many whole steps are read
        # before the fault (None: not even the input). Step k is the first after step 1 that
        # changes slots, so that a step cut after its first change is undone.
        program, stdin = INPUTS[10]
        lines, _ = trace_lines(program, stdin)
        with tempfile.TemporaryDirectory() as directory:
            _, page = write_page(program, stdin, directory)
            with open(page, encoding="utf-8") as written:
                head, data, tail = re.split(r'(?<=class="trace-data">\n)(.*?)(?=</script>)',
                                            written.read(), maxsplit=1, flags=re.S)
            self.assertTrue(data.endswith("\n-1 \n"))
            numbers = data[:-len("-1 \n")].splitlines()
            self.assertEqual(len(numbers), len(lines) + 1)
            k = next(k for k in range(2, len(numbers)) if len(numbers[k].split()) > 6)
            before = numbers[:k]
            cases = (
                ("no numbers", "", False, None),
                ("an unknown index base", "\n".join(["7" + numbers[0][1:]] + numbers[1:]), False,
                 None),
                ("stops inside the input", " ".join(numbers[0].split()[:6]), True, None),
                ("stops inside a step", "\n".join(before + [" ".join(numbers[k].split()[:6])]),
                 True, k - 1),
                ("stops after a whole step", "\n".join(before) + "\n", True, k - 1),
                ("a word that is not a number",
                 "\n".join(before + [numbers[k].replace(" ", "x ", 1)] + numbers[k + 1:]), True,
                 k - 1),
                ("a slot past the array's end",
                 "\n".join(before + ["0 1 20 1 21 5 0 "] + numbers[k + 1:]), True, k - 1),
                ("numbers after the end", data + "7\n", True, len(lines)),
            )
            views = []
            for number, (wrong, damaged_data, named, steps) in enumerate(cases):
                damaged = os.path.join(directory, "damaged%d.html" % number)
                with open(damaged, "w", encoding="utf-8") as out:
                    out.write(head + damaged_data + tail)
                views.append(page_url(damaged, len(lines)))
            with ThreadPoolExecutor(max_workers=4) as pool:
                dumps = list(pool.map(lambda url: chromium(url, "--dump-dom"), views))
            for (wrong, _, named, steps), dom in zip(cases, dumps):
                with self.subTest(wrong=wrong):
                    title, heading, result = told(dom)
                    self.assertIn("cannot be read", heading if steps is None else result)
                    self.assertNotIn("quicksorter", title + heading)
                    self.assertEqual(("heapsorter" in title, "heapsorter" in heading),
                                     (named, named))
                    visible = re.sub(r"(?s)<script.*?</script>", "", dom)
                    self.assertNotIn("Illegal", visible)
                    self.assertNotIn("rejected", visible)
                    if steps is not None:
                        # The steps before the fault are shown, up to the last whole one.
                        caption, _, position, _ = shown(dom)
                        self.assertEqual(position, "step %d of %d" % (steps, steps))
                        self.assertEqual(caption, lines[steps - 1])

    def test_the_picture_shows_the_step(self):
        # The bars, the changed slots, and what each program marks: the range of a partition,
        # the path of a sift.
        with tempfile.TemporaryDirectory() as directory:
            for program, stdin, step, marked in (
                    ("quicksorter", b"8 0 5 3 -7 9 3 0 100", 2, FRAME),
                    ("heapsorter", b"7 5 3 -7 9 3 0 100", 11, PATH)):
                with self.subTest(program=program):
                    _, page = write_page(program, stdin, directory)
                    picture = os.path.join(directory, "shot.png")
                    chromium(page_url(page, step), "--screenshot=" + picture)
                    with open(picture, "rb") as png:
                        colours = pixels(png.read())
                    self.assertGreater(len(colours), 20)
                    for colour in (CHANGED, BAR, marked):
                        self.assertIn(colour, colours)


TRANSCRIPTIONS = {"heapsorter": heap_positions, "quicksorter": quick_positions}

# Inputs of the inner steps: the README's examples, ties, all equal, one to three elements, the
# extremes of int, and random ones of up to 30 elements.
INNER_INPUTS = [
    b"3 5 1 4",
    b"8 0 5 3 -7 9 3 0 100",
    b"12 31 -4 17 8 25 -12 3 19 -8 12 6 22",
    b"12 4 2 4 4 1 2 4 3 3 1 4 2",
    b"6 7 7 7 7 7 7",
    b"1 42",
    b"2 1 2",
    b"2 2 1",
    b"3 2 2 2",
    b"3 -1 3 0",
    b"5 2147483647 -2147483648 0 2147483647 -2147483648",
] + [("%d %s" % (n, " ".join(str(rng.randint(-9, 9)) for _ in range(n)))).encode()
     for n in (9, 16, 30)]

# Walks the page from its position through every position forward and back again with the
# buttons, and returns what each showed: its name, the array of its arr[k] = v items, its counts.
WALK = """(() => {
  const read = () => [document.body.dataset.step,
      Array.from(document.querySelectorAll('#array li'),
                 (li) => Number(li.textContent.split(' = ')[1])),
      document.getElementById('counts').textContent];
  const walk = (button) => {
    const seen = [read()];
    for (let guard = 0; guard < 200000; ++guard) {
      document.getElementById(button).click();
      const now = read();
      if (now[0] === seen[seen.length - 1][0]) {
        return seen;
      }
      seen.push(now);
    }
    return seen;
  };
  const forward = walk('forward');
  const back = walk('back').map((seen) => seen[0]);
  return [forward, back];
})()"""


def elements_of(stdin):
    numbers = [int(word) for word in stdin.split()]
    return numbers[1:1 + numbers[0]]


@unittest.skipUnless(CHROMIUM, "chromium is not installed: the pages are not opened")
class InnerSteps(unittest.TestCase):
    """The page's inner steps, in inner mode, are the literal routines' comparisons and exchanges,
    with their counts, as an independent transcription makes them."""

    def test_every_inner_step_and_its_counts(self):
        with tempfile.TemporaryDirectory() as directory:
            for program in PROGRAMS:
                for stdin in INNER_INPUTS:
                    with self.subTest(program=program, stdin=stdin):
                        _, page = write_page(program, stdin, directory)
                        want, _ = TRANSCRIPTIONS[program](elements_of(stdin))
                        browser = Browser(page_url(page, 0))
                        try:
                            browser.key("i", "KeyI", 73)
                            self.assertEqual(browser.until("document.body.dataset.mode",
                                                           "inner"), "inner")
                            forward, back = browser.value(WALK)
                        finally:
                            browser.close()
                        self.assertEqual(forward, [[name, array, "%d comparisons, %d exchanges"
                                                    % (comparisons, exchanges)]
                                                   for name, array, comparisons, exchanges
                                                   in want])
                        self.assertEqual(back, [name for name, _, _, _ in reversed(want)])

    def test_the_final_counts_of_a_thousand_elements(self):
        inputs = [[rng.randint(-10**6, 10**6) for _ in range(1000)], [5] * 1000,
                  list(range(1000)), [rng.randint(0, 3) for _ in range(1000)]]
        with tempfile.TemporaryDirectory() as directory:
            for program in PROGRAMS:
                for elements in inputs:
                    stdin = ("1000 " + " ".join(map(str, elements))).encode()
                    with self.subTest(program=program, first=elements[:3]):
                        _, page = write_page(program, stdin, directory)
                        _, totals = TRANSCRIPTIONS[program](elements, record=False)
                        browser = Browser(page_url(page, 0))
                        try:
                            browser.key("End", "End", 35)
                            got = browser.until("document.getElementById('counts').textContent",
                                                "%d comparisons, %d exchanges" % totals)
                        finally:
                            browser.close()
                        self.assertEqual(got, "%d comparisons, %d exchanges" % totals)

    def test_an_inner_step_by_its_address(self):
        # The code line, the sentence and the facts of one inner step of each program, opened by
        # #step=K.J, and the step's call by #step=K.
        cases = [
            ("quicksorter", b"8 0 5 3 -7 9 3 0 100", "2.5", "    if (arr[j] <= pivot)",
             "arr[3] = -7 <= pivot 0: i = 1, exchange arr[1] and arr[3] next",
             "range arr[0..6] \u00b7 pivot = 0, i = 1, j = 3"),
            ("quicksorter", b"8 0 5 3 -7 9 3 0 100", "2.3", "    if (arr[j] <= pivot)",
             "arr[1] = 5 > pivot 0: i stays 0",
             "range arr[0..6] \u00b7 pivot = 0, i = 0, j = 1"),
            ("quicksorter", b"8 0 5 3 -7 9 3 0 100", "2.2",
             "      { i = i + 1; exchange(arr[i], arr[j]); }",
             "exchange arr[0] with itself (i = j = 0): 0 stays",
             "range arr[0..6] \u00b7 pivot = 0, i = 0, j = 0"),
            ("quicksorter", b"8 0 5 3 -7 9 3 0 100", "1", "    p = partition(arr, low, high);",
             "partition(arr, 0, 7) put the pivot 100 in slot 7: 7 elements <= it on its left, "
             "0 greater on its right", "range arr[0..7] \u00b7 p = 7"),
            ("heapsorter", b"3 5 1 4", "2.2",
             "  if (right <= m && arr[right] < arr[smallest])\n    smallest = right;",
             "node 1: right child arr[3] = 4 >= arr[2] = 1: smallest stays 2",
             "building a min-heap in arr[1..3] \u00b7 the subtrees of nodes 2..3 are min-heaps "
             "\u00b7 the sift's path 1"),
            ("heapsorter", b"3 5 1 4", "2.3", "    exchange(arr[k], arr[smallest]);",
             "exchange arr[1] = 5 and arr[2] = 1: the descent goes on at node 2",
             "building a min-heap in arr[1..3] \u00b7 the subtrees of nodes 2..3 are min-heaps "
             "\u00b7 the sift's path 1 \u2192 2"),
            ("heapsorter", b"3 5 1 4", "3", "  build_heap(arr, n);",
             "build_heap(arr, 3) returns: arr[1..3] is a min-heap",
             "min-heap arr[1..3], m = 3"),
            ("heapsorter", b"3 5 1 4", "0", None, "The input, before the first call.",
             "building a min-heap in arr[1..3] \u00b7 not yet a heap \u00b7 the input, before "
             "the first call"),
        ]
        state = ("[document.body.dataset.step, (document.querySelector('[aria-current=step]') "
                 "|| {}).textContent || null, document.getElementById('sentence').textContent, "
                 "document.getElementById('facts').textContent, "
                 "document.getElementById('sentence').getAttribute('aria-live')]")
        with tempfile.TemporaryDirectory() as directory:
            for program, stdin, name, line, sentence, facts in cases:
                with self.subTest(program=program, step=name):
                    _, page = write_page(program, stdin, directory)
                    browser = Browser("file://" + os.path.abspath(page) + "#step=" + name)
                    try:
                        got = browser.value(state)
                    finally:
                        browser.close()
                    self.assertEqual(got, [name, line, sentence, facts, "polite"])

    def test_an_exchange_of_equal_values_is_marked(self):
        # swap_root(arr, 5) exchanges two 4s: the array does not change, yet both nodes are
        # ringed in the exchange's colour, and the inner step names them.
        with tempfile.TemporaryDirectory() as directory:
            _, page = write_page("heapsorter", b"12 4 2 4 4 1 2 4 3 3 1 4 2", directory)
            for name, want in (("22", ["1", "5"]), ("22.1", ["1", "5"])):
                with self.subTest(step=name):
                    browser = Browser("file://" + os.path.abspath(page) + "#step=" + name)
                    try:
                        ringed = browser.value(
                            "Array.from(document.querySelectorAll('#tree g')).filter((g) => "
                            "['stroke', 'fill'].some((a) => g.querySelector('circle')"
                            ".getAttribute(a) === COLOURS.changed)).map((g) => g.dataset.node)")
                    finally:
                        browser.close()
                    self.assertEqual(ringed, want)

    def test_the_waiting_ranges_and_a_jump_to_one(self):
        # After partition(arr, 0, 6) -> 2 the ranges 0..1 and 3..6 wait, the left one first; a
        # click on 3..6 opens partition(arr, 3, 6), after which only 5..6 waits. Inside call 2
        # its own range no longer waits.
        ranges = ("Array.from(document.querySelectorAll('#waiting-list li'),"
                  " (li) => li.textContent)")
        with tempfile.TemporaryDirectory() as directory:
            _, page = write_page("quicksorter", b"8 0 5 3 -7 9 3 0 100", directory)
            browser = Browser(page_url(page, 2))
            try:
                after = browser.value(ranges)
                browser.value("document.querySelectorAll('#waiting-list button')[1].click()")
                jumped = browser.until("document.body.dataset.step", "4")
                later = browser.value(ranges)
                browser.value("location.hash = '#step=2.1'")
                browser.until("document.body.dataset.step", "2.1")
                inside = browser.value(ranges)
            finally:
                browser.close()
        self.assertEqual((after, jumped, later, inside),
                         (["arr[0..1]", "arr[3..6]"], "4", ["arr[5..6]"], ["none"]))

    def test_a_replay_that_misses_the_trace_says_so(self):
        # The page's numbers altered so that call 2 no longer ends where its replay does: the page
        # says so at that call and shows no inner steps of it; the call before still has its own.
        with tempfile.TemporaryDirectory() as directory:
            _, page = write_page("quicksorter", b"8 0 5 3 -7 9 3 0 100", directory)
            with open(page, encoding="utf-8") as written:
                text = written.read()
            data = re.search(r'class="trace-data">\n(.*?)</script>', text, re.S)
            numbers = data.group(1).split()
            # base, n, 8 elements, then call 1: its 4 numbers and its changes up to the 0 ending
            # them; call 2's first change's value is the one altered.
            at = 2 + 8
            at += 4
            while numbers[at] != "0":
                at += 2
            at += 1 + 4 + 1
            numbers[at] = str(int(numbers[at]) + 1)
            with open(page, "w", encoding="utf-8") as altered:
                altered.write(text[:data.start(1)] + " ".join(numbers) + "\n" +
                              text[data.end(1):])
            browser = Browser("file://" + os.path.abspath(page) + "#step=2.1")
            try:
                got = browser.value("[document.body.dataset.step, "
                                    "document.getElementById('sentence').textContent]")
                browser.value("location.hash = '#step=1.1'")
                first = browser.until("document.body.dataset.step", "1.1")
            finally:
                browser.close()
            self.assertEqual(got, ["2", "The replay of call 2 does not end in the traced "
                                        "array: its inner steps cannot be shown."])
            self.assertEqual(first, "1.1")


# The page's colours that must stand out from the backgrounds they are drawn on: text at 4.5:1,
# marks and frames at 3:1 (the WCAG's AA levels).
TEXT_PAIRS = [("ink", "paper"), ("muted", "paper"), ("ink", "panel"), ("muted", "panel"),
              ("changed", "paper"), ("ink", "frame"), ("white", "bar"), ("white", "changed"),
              ("muted", "white"), ("ink", "current-line")]
MARK_PAIRS = [(mark, background) for mark in ("bar", "changed", "done", "pivot", "path",
                                              "compare", "frame-line", "edge", "muted")
              for background in ("paper", "frame")]
WIDE = b"16 2147483647 -2147483648 0 2147483647 -2147483648 1000000000 5 -5 0 0 7 2147483647 " \
       b"-2147483648 0 12 3"


def luminance(colour):
    channels = [int(colour[i:i + 2], 16) / 255 for i in (1, 3, 5)]
    linear = [c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]


def contrast(a, b):
    light, dark = sorted((luminance(a), luminance(b)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


# The boxes of the page's parts, in CSS pixels of the viewport, and the page's scrolling extent.
BOXES = """(() => {
  const box = (id) => { const r = document.getElementById(id).getBoundingClientRect();
                        return [r.left, r.top, r.right, r.bottom]; };
  return {title: box('program'), controls: box('controls'), tree: box('tree'), bars: box('bars'),
          legend: box('legend'), width: innerWidth, height: innerHeight,
          scrollWidth: document.documentElement.scrollWidth};
})()"""

# The boxes of the value labels that show, as [left, right] of their text, and of their slot.
LABELS = """(() => {
  const spans = [];
  for (const item of document.querySelectorAll('#slots li')) {
    const range = document.createRange();
    range.selectNodeContents(item);
    const text = range.getBoundingClientRect();
    const slot = item.getBoundingClientRect();
    spans.push([text.left, text.right, slot.left, slot.right, item.textContent,
                item.title]);
  }
  const nodes = [];
  for (const g of document.querySelectorAll('#tree g')) {
    const label = g.querySelector('text');
    const circle = g.querySelector('circle').getBBox();
    if (label) {
      const b = label.getBBox();
      nodes.push([b.x, b.x + b.width, circle.x, circle.x + circle.width]);
    }
  }
  return [spans, nodes];
})()"""


@unittest.skipUnless(CHROMIUM, "chromium is not installed: the pages are not opened")
class PageLayout(unittest.TestCase):
    """Where the page's parts fall, by their element boxes, in windows of a laptop and a phone;
    the contrast of its colours; the address after play."""

    def open(self, page, step, width, height):
        browser = Browser(page_url(page, 0))
        browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                     deviceScaleFactor=1, mobile=False)
        # Opened afresh at that size, as a reader would open it.
        browser.value("location.hash = '#step=%s'; location.reload()" % step)
        browser.wait_for("Page.loadEventFired")
        return browser

    def test_a_heap_of_127_fits_a_laptop_and_nothing_scrolls_sideways_on_a_phone(self):
        elements = [rng.randint(-999, 999) for _ in range(127)]
        stdin = ("127 " + " ".join(map(str, elements))).encode()
        with tempfile.TemporaryDirectory() as directory:
            _, page = write_page("heapsorter", stdin, directory)
            for width, height in ((1280, 800), (390, 844)):
                for step in ("0", "64", "100.2"):
                    with self.subTest(width=width, step=step):
                        browser = self.open(page, step, width, height)
                        try:
                            boxes = browser.value(BOXES)
                        finally:
                            browser.close()
                        self.assertLessEqual(boxes["scrollWidth"], width)
                        if width == 1280:
                            for part in ("title", "controls", "tree", "bars", "legend"):
                                left, top, right, bottom = boxes[part]
                                self.assertTrue(0 <= left and right <= width and 0 <= top and
                                                bottom <= height, (part, boxes[part]))

    def test_the_picture_holds_still(self):
        # The tree of 200 elements appears once the heap has 127 nodes: the bars stay put.
        for program, n, steps in (("heapsorter", 200, ("0", "150", "300.1", "397")),
                                  ("quicksorter", 60, ("0", "5", "5.3", "40"))):
            elements = [rng.randint(-999, 999) for _ in range(n)]
            stdin = ("%d %s" % (n, " ".join(map(str, elements)))).encode()
            with self.subTest(program=program), tempfile.TemporaryDirectory() as directory:
                _, page = write_page(program, stdin, directory)
                browser = self.open(page, 0, 1280, 800)
                try:
                    tops = []
                    for step in steps:
                        browser.value("location.hash = '#step=%s'" % step)
                        browser.until("document.body.dataset.step", step)
                        tops.append(browser.value(
                            "document.getElementById('bars').getBoundingClientRect().top"))
                finally:
                    browser.close()
                self.assertEqual(len(set(tops)), 1, tops)

    def test_wide_values_never_run_together(self):
        with tempfile.TemporaryDirectory() as directory:
            _, page = write_page("heapsorter", WIDE, directory)
            for width, height in ((1280, 800), (1920, 1080)):
                with self.subTest(width=width):
                    browser = self.open(page, 3, width, height)
                    try:
                        spans, nodes = browser.value(LABELS)
                    finally:
                        browser.close()
                    self.assertEqual(len(spans), 16)
                    for left, right, slot_left, slot_right, text, title in spans:
                        self.assertTrue(slot_left <= left and right <= slot_right,
                                        (text, left, right, slot_left, slot_right))
                        value = title.split(" = ")[1]
                        self.assertTrue(text == value or
                                        text.endswith("\u2026") and value.startswith(text[:-1]),
                                        (text, title))
                    self.assertGreater(len(nodes), 0)
                    for left, right, circle_left, circle_right in nodes:
                        self.assertTrue(circle_left <= left and right <= circle_right,
                                        (left, right, circle_left, circle_right))

    def test_a_node_and_its_bar_light_together(self):
        # Focus on node 5 lights its value under the bars; the pointer over bar 3 rings node 3.
        lit = ("[Array.from(document.querySelectorAll('#slots li.lit'), (li) => li.dataset.slot),"
               " Array.from(document.querySelectorAll('#tree g')).filter((g) => "
               "g.querySelector('circle').getAttribute('stroke') === COLOURS.ink)"
               ".map((g) => g.dataset.node)]")
        with tempfile.TemporaryDirectory() as directory:
            _, page = write_page("heapsorter", b"12 31 -4 17 8 25 -12 3 19 -8 12 6 22", directory)
            browser = self.open(page, 11, 1280, 800)
            try:
                browser.value("document.querySelector('#tree g[data-node=\"5\"]').focus()")
                focused = browser.value(lit)
                browser.value("document.activeElement.blur()")
                box = browser.value("(() => { const r = document.getElementById('bars')"
                                    ".getBoundingClientRect(); return [r.left, r.top, r.width,"
                                    " r.height]; })()")
                browser.call("Input.dispatchMouseEvent", type="mouseMoved",
                             x=box[0] + box[2] * 2.5 / 12, y=box[1] + box[3] / 2)
                pointed = browser.until(lit, [["3"], ["3"]])
            finally:
                browser.close()
            self.assertEqual(focused, [["5"], ["5"]])
            self.assertEqual(pointed, [["3"], ["3"]])

    def test_changed_slots_holding_0_stay_visible_in_the_bars(self):
        # The pivot's exchange moves 0 into arr[1], whose bar has no height: the bar of that slot
        # alone (not the legend's swatch) must still show the changed colour.
        with tempfile.TemporaryDirectory() as directory:
            _, page = write_page("quicksorter", b"2 0 -1", directory)
            browser = self.open(page, "1.2", 1280, 800)
            try:
                colours = bar_colours(browser, right_half=True)
            finally:
                browser.close()
            self.assertIn(CHANGED, colours)

    def test_the_last_step_marks_every_slot_final(self):
        # No bar in the colour of an element still to be placed, and no node of the tree either:
        # each is greyed, or in the colour of the slots the step changed.
        with tempfile.TemporaryDirectory() as directory:
            for program, stdin in (("quicksorter", b"12 31 -4 17 8 25 -12 3 19 -8 12 6 22"),
                                   ("heapsorter", b"12 31 -4 17 8 25 -12 3 19 -8 12 6 22")):
                with self.subTest(program=program):
                    lines, _ = trace_lines(program, stdin)
                    _, page = write_page(program, stdin, directory)
                    browser = self.open(page, len(lines), 1280, 800)
                    try:
                        colours = bar_colours(browser)
                        nodes = browser.value(
                            "Array.from(document.querySelectorAll('#tree circle'),"
                            " (c) => c.getAttribute('fill'))")
                    finally:
                        browser.close()
                    self.assertNotIn(BAR, colours)
                    self.assertLessEqual(set(nodes), {"white", "#%02x%02x%02x" % CHANGED})
                    self.assertEqual(len(nodes), 12 if program == "heapsorter" else 0)

    def test_contrast_of_the_page_colours(self):
        with tempfile.TemporaryDirectory() as directory:
            _, page = write_page("heapsorter", b"3 5 1 4", directory)
            browser = Browser(page_url(page, 0))
            try:
                names = {name for pair in TEXT_PAIRS + MARK_PAIRS for name in pair} - {"white"}
                colours = browser.value(
                    "Object.fromEntries(%s.map((name) => [name, getComputedStyle("
                    "document.documentElement).getPropertyValue('--' + name).trim()]))"
                    % json.dumps(sorted(names)))
            finally:
                browser.close()
        colours["white"] = "#ffffff"
        for pairs, least in ((TEXT_PAIRS, 4.5), (MARK_PAIRS, 3)):
            for front, back in pairs:
                with self.subTest(front=front, back=back):
                    self.assertRegex(colours[front], "^#[0-9a-f]{6}$")
                    self.assertGreaterEqual(contrast(colours[front], colours[back]), least)

    def test_the_address_after_play_opens_the_step_shown(self):
        elements = [rng.randint(-999, 999) for _ in range(400)]
        stdin = ("400 " + " ".join(map(str, elements))).encode()
        with tempfile.TemporaryDirectory() as directory:
            for program in PROGRAMS:
                for inner in (False, True):
                    with self.subTest(program=program, inner=inner):
                        _, page = write_page(program, stdin, directory)
                        browser = Browser(page_url(page, 0))
                        try:
                            if inner:
                                browser.key("i", "KeyI", 73)
                            # Fast enough to pass many steps, not so fast as to reach the end.
                            browser.value("document.getElementById('speed').value = '%d'"
                                          % (1000 if inner else 100))
                            browser.key(" ", "Space", 32)
                            time.sleep(1.5)
                            during = browser.value("[location.hash, document.body.dataset.step]")
                            browser.key(" ", "Space", 32)
                            after = browser.until("location.hash.slice(6) === "
                                                  "document.body.dataset.step", True)
                            step = browser.value("document.body.dataset.step")
                        finally:
                            browser.close()
                        self.assertTrue(after, step)
                        # The address follows during play too, a few times a second.
                        self.assertNotEqual(during[0], "#step=0")
                        self.assertNotEqual(step, "0")


# Timed, so CTest runs it on its own (trace_page_large), not beside the other tests.
@unittest.skipUnless(CHROMIUM, "chromium is not installed: the pages are not opened")
@unittest.skipIf(EMULATOR, "an emulated program takes long to write 10^5 elements' page")
class LargePage(unittest.TestCase):
    def test_a_page_of_100000_elements_shows_its_first_step_in_time(self):
        n = 100000
        elements = [rng.randint(-(2**31), 2**31 - 1) for _ in range(n)]
        stdin = ("%d %s" % (n, " ".join(map(str, elements)))).encode()
        with tempfile.TemporaryDirectory() as directory:
            for program, first_call in (("heapsorter", "sift_down(arr, 50000, 100000): "),
                                        ("quicksorter", "partition(arr, 0, 99999) -> ")):
                with self.subTest(program=program):
                    process, page = write_page(program, stdin, directory)
                    self.assertEqual(process.returncode, 0)
                    caption, _, position, ready = shown(chromium(page_url(page, 1), "--dump-dom"))
                    self.assertTrue(caption.startswith(first_call), caption[:60])
                    self.assertTrue(position.startswith("step 1 of "))
                    self.assertLess(ready, FIRST_PICTURE_MS)


if __name__ == "__main__":
    unittest.main(verbosity=2)
