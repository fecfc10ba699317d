// The line of facts beside the picture: what the range of the step is, in the routine's words.
function describe(mark, k, j) {
  const facts = document.getElementById("facts");
  if (n === 0) {
    facts.textContent = "The length was rejected: nothing was sorted.";
    return;
  }
  if (trace.whole && trace.error === null && trace.steps === 0) {
    facts.textContent = "A range of fewer than two elements makes no call.";
    return;
  }
  const parts = [];
  if (mark.last) {
    parts.push("sorted: every slot holds its final value");
  } else if (heap) {
    const call = trace.call[k];
    if (k < BUILT) {
      parts.push("building a min-heap in arr[1.." + n + "]");
      if (k > 0) {
        const from = trace.first[k] + (j > 0 ? 1 : 0);
        parts.push(from <= n ? "the subtrees of nodes " + from + ".." + n + " are min-heaps" :
                               "not yet a heap");
      } else {
        parts.push("not yet a heap");
      }
    } else if (call === SWAP_ROOT) {
      parts.push("arr[1.." + mark.m + "]: a min-heap but for its new root, <b>m = " + mark.m +
                 "</b>");
    } else if (j > 0 && call === SIFT_DOWN) {
      parts.push("arr[1.." + mark.m + "]: a min-heap but below node " +
                 mark.path[mark.path.length - 1] + ", <b>m = " + mark.m + "</b>");
    } else {
      parts.push("min-heap arr[1.." + mark.m + "], <b>m = " + mark.m + "</b>");
    }
    if (mark.m < n && !mark.last) {
      parts.push("sorted tail arr[" + (mark.m + 1) + ".." + n + "]");
    }
    if (mark.path.length > 0) {
      parts.push("the sift's path " + mark.path.join(" \u2192 "));
    }
  } else if (k > 0) {
    parts.push("range arr[" + mark.low + ".." + mark.high + "]");
    if (j > 0) {
      const s = inner.steps[j - 1];
      parts.push("<b>pivot = " + s.pivot + "</b>, <b>i = " + s.i + "</b>" +
                 (s.line === "q-last" ? "" : ", <b>j = " + s.j + "</b>"));
    } else {
      parts.push("<b>p = " + mark.pivot + "</b>");
    }
  }
  if (k === 0) {
    parts.push("the input, before the first call");
  }
  facts.innerHTML = parts.join(" &middot; ");
}

// The ranges that wait for their quick_sort after call k: the recursion's pending right and left
// ranges of two or more elements, the next one taken first. Replayed from the calls, forward from
// the last answer or afresh.
const waiting = {at: 0, stack: [[0, n - 1]]};
function waitingAfter(k) {
  if (k < waiting.at) {
    waiting.at = 0;
    waiting.stack = [[0, n - 1]];
  }
  const stack = waiting.stack;
  const drop = () => {
    while (stack.length > 0 && stack[stack.length - 1][0] >= stack[stack.length - 1][1]) {
      stack.pop();
    }
  };
  while (waiting.at < k) {
    const s = ++waiting.at;
    drop();
    const [low, high] = stack.pop() || [trace.first[s], trace.second[s]];
    const p = trace.result[s];
    stack.push([p + 1, high], [low, p - 1]);
  }
  drop();
  return stack.filter(([low, high]) => low < high).reverse();
}

// The longest list of waiting ranges shown; the rest are counted.
const WAITING_SHOWN = 12;

// Lists the ranges waiting at position (k, j), each a button to the call that takes it.
function listWaiting(k, j) {
  const box = document.getElementById("waiting");
  if (heap || n === 0) {
    box.hidden = true;
    return;
  }
  box.hidden = false;
  let ranges = waitingAfter(j > 0 ? k - 1 : k);
  if (j > 0) {
    ranges = ranges.slice(1);
  }
  const items = ranges.slice(0, WAITING_SHOWN).map(([low, high]) => {
    const item = document.createElement("li");
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = "arr[" + low + ".." + high + "]";
    button.onclick = () => {
      pause();
      readSteps(() => trace.whole);
      for (let s = k + 1; s <= trace.steps; ++s) {
        if (trace.first[s] === low && trace.second[s] === high) {
          show(s, mode.inner ? 1 : 0);
          return;
        }
      }
    };
    item.appendChild(button);
    return item;
  });
  if (ranges.length > WAITING_SHOWN) {
    const more = document.createElement("li");
    more.textContent = "and " + (ranges.length - WAITING_SHOWN) + " more";
    items.push(more);
  }
  if (items.length === 0) {
    const none = document.createElement("li");
    none.textContent = "none";
    items.push(none);
  }
  document.getElementById("waiting-list").replaceChildren(...items);
}

const slider = document.getElementById("slider");
const position = document.getElementById("position");
const playButton = document.getElementById("play");
const speed = document.getElementById("speed");
const innerSwitch = document.getElementById("inner");
const sentenceBox = document.getElementById("sentence");
const PLAY_ICON = playButton.innerHTML;
const PAUSE_ICON = PLAY_ICON.replace(/d="[^"]*"/, 'd="M3 2h4v12H3zM9 2h4v12H9z"');
// How often the address follows the step during play: the browser throttles replaceState.
const ADDRESS_MS = 250;
// Calls with more inner steps than this have their equal-value exchanges left unmarked: the
// marks would not show at that size, and recording them would slow the play.
const MARKED_CALL_STEPS = 20000;

// Whether the arrows and the play step through inner steps; the position shown, (call, inner
// step) with 0 for the call itself; the playback's start.
const mode = {inner: false};
let shownCall = 0;
let inStep = 0;
const playback = {frame: 0, since: 0, done: 0, addressed: 0};
let shownMark = null;

// The widths of the picture, its bars and its tree, the bars' height and the tree's row, in CSS
// pixels: measured once and on each resize, so that drawing a step never waits for the browser
// to lay the page out, and the picture keeps its place from step to step.
const sizes = {room: 0, bars: 0, tree: 0, height: 0, row: 46, valueFont: 12};

// Sizes the picture to the window: the tree's height reserved for the whole run, the bars taking
// what is left above the legend, a slot at most WIDEST_SLOT wide, centred.
function layOut() {
  // The caption keeps the height of its longest text, so that the picture below stays put.
  const captionBox = document.getElementById("caption");
  captionBox.style.height = "";
  captionBox.textContent = n === 0 ? ILLEGAL :
      "partition(arr, " + n + ", " + n + ") -> " + n + ": " + joined(trace.input);
  captionBox.style.height = captionBox.offsetHeight + "px";
  sizes.room = document.getElementById("picture").clientWidth;
  sizes.bars = n === 0 ? sizes.room : Math.min(sizes.room, n * WIDEST_SLOT);
  const levels = treeLevels();
  const leaves = 2 ** Math.max(0, levels - 1);
  sizes.tree = Math.min(sizes.room, Math.max(sizes.bars, leaves * LEAF_WIDTH));
  const labels = n > 0 && sizes.bars / n >= SLOT_ROOM ? 40 : 0;
  const top = document.getElementById("picture").getBoundingClientRect().top + window.scrollY;
  const legend = document.getElementById("legend").offsetHeight + 16;
  const room = window.innerHeight - top - legend - labels - 20;
  sizes.row = levels === 0 ? 0 : Math.max(26, Math.min(46, Math.floor((room - 140) / levels)));
  const treeHeight = levels === 0 ? 0 : levels * sizes.row + 8;
  sizes.height = Math.max(120, Math.min(300, room - treeHeight));
  tree.style.height = treeHeight + "px";
  canvas.style.height = sizes.height + "px";
  canvas.style.width = sizes.bars + "px";
  slotList.style.width = sizes.bars + "px";
  indexList.style.width = sizes.bars + "px";
  let widest = 1;
  for (const value of trace.input) {
    widest = Math.max(widest, String(value).length);
  }
  sizes.valueFont = (sizes.bars / Math.max(1, n) - 4) / widest >= 12 * 0.62 ? 12 : 10;
  slotList.style.fontSize = sizes.valueFont + "px";
}

// The position after moving `by` positions from (k, j): calls in call mode, inner steps (a call
// without any counting as one) in inner mode; clamped to the steps there are.
function moved(k, j, by) {
  if (!mode.inner) {
    return [Math.max(0, k + by), 0];
  }
  let left = Math.abs(by);
  while (left > 0) {
    const count = innerCount(k);
    if (by > 0) {
      if (k > 0 && j < count) {
        const take = Math.min(left, count - j);
        j += take;
        left -= take;
        continue;
      }
      readSteps(() => trace.steps >= k + 1);
      if (k + 1 > trace.steps) {
        break;
      }
      ++k;
      j = innerCount(k) > 0 && !counted.wrong[k] ? 1 : 0;
    } else {
      if (j > 1) {
        const take = Math.min(left, j - 1);
        j -= take;
        left -= take;
        continue;
      }
      if (k === 0) {
        break;
      }
      --k;
      j = counted.wrong[k] ? 0 : innerCount(k);
    }
    --left;
  }
  return [k, j];
}

// Draws position (k, j) with the marks given, and the lit slot.
function draw(mark) {
  drawTree(mark);
  drawBars(mark);
  writeSlots(mark);
}

// Shows inner step j of call k, or call k itself when j is 0 (clamped to the steps there are,
// which it reads first; Infinity is the last), and puts it into the address unless it came from
// there or play asks for the address later.
function show(k, j = 0, fromAddress = false, during = false) {
  if (!loaded) {
    return;
  }
  const wanted = Number.isNaN(k) ? 0 : Math.max(0, k);
  readSteps(() => trace.steps >= wanted);
  const call = Math.min(trace.steps, wanted);
  const count = innerCount(call);
  let want = j;
  if (mode.inner && want === 0) {
    want = count;
  }
  if (counted.wrong[call]) {
    want = 0;
  }
  want = Math.min(want, count);
  shownCall = call;
  inStep = want;
  if (want > 0) {
    moveTo(call - 1);
    recordInner(call, arr);
    innerMoveTo(want);
    view = inner.view;
  } else {
    if (call > 0 && count <= MARKED_CALL_STEPS && inner.call !== call) {
      moveTo(call - 1);
      recordInner(call, arr);
    }
    moveTo(call);
    view = arr;
  }
  const mark = marks(call, want);
  shownMark = mark;
  document.getElementById("caption").textContent = caption(call, want);
  describe(mark, call, want);
  draw(mark);
  markCode(call, want);
  listWaiting(call, want);
  const comparisons = want > 0 ? counted.comparisons[call - 1] + inner.steps[want - 1].comparisons :
                                 counted.comparisons[call];
  const exchanges = want > 0 ? counted.exchanges[call - 1] + inner.steps[want - 1].exchanges :
                               counted.exchanges[call];
  document.getElementById("counts").textContent =
      comparisons + " comparisons, " + exchanges + " exchanges";
  sentenceBox.textContent = sentence(call, want);
  const name = want > 0 ? call + "." + want : String(call);
  slider.value = String(call);
  position.textContent = "step " + name + " of " + trace.steps + (trace.whole ? "" : "\u2026");
  document.body.dataset.step = name;
  if (!fromAddress && !during) {
    address();
  }
}

// Puts the position shown into the address.
function address() {
  const name = document.body.dataset.step;
  if (location.hash !== "#step=" + name) {
    history.replaceState(null, "", "#step=" + name);
  }
  playback.addressed = performance.now();
}

// The position the address names, (call, inner step), or (0, 0).
function addressed() {
  const found = /^#step=(\d+)(?:\.(\d+))?$/.exec(location.hash);
  return found ? [Number(found[1]), found[2] === undefined ? 0 : Number(found[2])] : [0, 0];
}

// Shows the position the address names, in inner mode when it names an inner step.
function showAddressed() {
  const [k, j] = addressed();
  if (j > 0) {
    setInner(true);
  }
  show(k, j, true);
}

// Switches the arrows and the play between calls and inner steps, keeping the array shown where
// it can: into inner mode at the call's last inner step, out of it at the call, or before it.
function setInner(on) {
  if (mode.inner === on) {
    return;
  }
  mode.inner = on;
  innerSwitch.checked = on;
  document.body.dataset.mode = on ? "inner" : "calls";
}

function pause() {
  if (playback.frame !== 0) {
    cancelAnimationFrame(playback.frame);
    playback.frame = 0;
    address();
  }
  playButton.innerHTML = PLAY_ICON;
  playButton.setAttribute("aria-label", "Play");
  sentenceBox.setAttribute("aria-live", "polite");
}

// The position shown.
function here() {
  return [shownCall, inStep];
}

// Whether the position shown is the last there is.
function atEnd() {
  const [k, j] = here();
  return trace.whole && k >= trace.steps && (!mode.inner || j >= innerCount(k) ||
                                              counted.wrong[k]);
}

// One frame of play: as many positions as the speed asks for since play began, drawn once.
function playFrame(now) {
  const due = Math.floor(((now - playback.since) * Number(speed.value)) / 1000) - playback.done;
  if (due > 0) {
    const [k, j] = here();
    const [call, j2] = moved(k, j, due);
    playback.done += due;
    show(call, j2, false, true);
    if (now - playback.addressed >= ADDRESS_MS) {
      address();
    }
  }
  if (atEnd()) {
    pause();
    return;
  }
  playback.frame = requestAnimationFrame(playFrame);
}

function play() {
  if (atEnd()) {
    show(0);
  }
  pause();
  playback.since = performance.now();
  playback.done = 0;
  playback.addressed = playback.since;
  playback.frame = requestAnimationFrame(playFrame);
  playButton.innerHTML = PAUSE_ICON;
  playButton.setAttribute("aria-label", "Pause");
  // A screen reader is not made to read out every step that play passes.
  sentenceBox.setAttribute("aria-live", "off");
}

function toggle() {
  if (playback.frame === 0) {
    play();
  } else {
    pause();
  }
}

// Steps by `by` positions in the current mode.
function stepBy(by) {
  pause();
  const [k, j] = here();
  const [call, j2] = moved(k, j, by);
  show(call, j2);
}

// Turns inner mode on or off from the switch or its key, and shows the matching position.
function switchInner(on) {
  const [k, j] = here();
  setInner(on);
  if (on) {
    show(k, j);
  } else {
    show(j > 0 && j < innerCount(k) ? k - 1 : k);
  }
}

document.getElementById("first").onclick = () => { pause(); show(0); };
document.getElementById("back").onclick = () => stepBy(-1);
document.getElementById("forward").onclick = () => stepBy(1);
document.getElementById("last").onclick = () => {
  pause();
  show(Infinity, mode.inner ? Infinity : 0);
};
playButton.onclick = toggle;
slider.oninput = () => { pause(); show(Number(slider.value)); };
speed.onchange = () => { if (playback.frame !== 0) { play(); } };
innerSwitch.onchange = () => { pause(); switchInner(innerSwitch.checked); };
window.addEventListener("hashchange", () => { pause(); showAddressed(); });
window.addEventListener("resize", () => {
  layOut();
  show(...here(), true);
});
document.addEventListener("keydown", (event) => {
  // The speed's list keeps its keys, and Space on a button presses that button, as it does on
  // any page.
  const onButton = (event.target instanceof HTMLButtonElement ||
                    event.target instanceof HTMLInputElement && event.target.type === "checkbox") &&
                   event.key === " ";
  if (event.target instanceof HTMLSelectElement || onButton || event.altKey || event.ctrlKey ||
      event.metaKey) {
    return;
  }
  const keys = {
    ArrowLeft: () => stepBy(-1),
    ArrowRight: () => stepBy(1),
    Home: () => { pause(); show(0); },
    End: () => { pause(); show(Infinity, mode.inner ? Infinity : 0); },
    " ": toggle,
    i: () => { pause(); switchInner(!mode.inner); },
    I: () => { pause(); switchInner(!mode.inner); },
  };
  const action = keys[event.key];
  if (action) {
    event.preventDefault();
    action();
  }
});

// Lights slot s in the bars, the tree and the values together (-1: none).
function light(s) {
  if (s === lit || shownMark === null) {
    return;
  }
  lit = s;
  lightTree();
  drawBars(shownMark);
  writeSlots(shownMark);
}
const picture = document.getElementById("picture");
picture.addEventListener("pointermove", (event) => {
  if (event.target === canvas) {
    const box = canvas.getBoundingClientRect();
    const slot = Math.floor(((event.clientX - box.left) / box.width) * n) + trace.base;
    light(Math.max(trace.base, Math.min(trace.base + n - 1, slot)));
    return;
  }
  const found = event.target.closest && event.target.closest("[data-slot]");
  light(found ? Number(found.dataset.slot) : -1);
});
picture.addEventListener("pointerleave", () => light(-1));
picture.addEventListener("focusin", (event) => {
  const found = event.target.closest("[data-slot]");
  light(found ? Number(found.dataset.slot) : -1);
});
picture.addEventListener("focusout", () => light(-1));

// What the page says of the whole trace, and the slider's end, once it is read (or so far).
function describeTrace() {
  const more = trace.whole ? "" : "\u2026";
  const calls = heap ? " calls of a min-heap sort" : " calls of partition";
  document.getElementById("subtitle").textContent =
      n === 0 ? "" : n + " elements, " + trace.steps + more + calls;
  document.getElementById("result").textContent = trace.error || (n === 0 ? "" : program.result +
      (trace.whole ? joined(trace.output) : "(the steps are still being read)"));
  slider.max = String(trace.steps);
  position.textContent = "step " + document.body.dataset.step + " of " + trace.steps + more;
}

// Reads the rest of a long trace a slice at a time, so that the page stays responsive.
function readOn() {
  const until = performance.now() + READING_SLICE_MS;
  readSteps(() => performance.now() > until);
  describeTrace();
  if (!trace.whole) {
    setTimeout(readOn, 0);
  }
}

// A page whose input cannot be read says so in place of the sort, and names the program only when
// its data did.
function tellUnreadable() {
  const name = program === null ? "" : program.name;
  document.title = (name === "" ? "" : name + ": ") + trace.error;
  document.getElementById("program").textContent = name;
  document.getElementById("subtitle").textContent = trace.error;
  for (const id of ["dialogue", "controls", "caption", "stage"]) {
    document.getElementById(id).style.display = "none";
  }
}

if (!loaded) {
  tellUnreadable();
} else {
  document.title = program.name + ": the steps of " + program.routine;
  document.getElementById("program").textContent = program.name;
  document.getElementById("input").textContent = n === 0 ? ILLEGAL : program.input + joined(arr);
  document.getElementById("legend-done").textContent =
      heap ? "the sorted tail (or final)" : "in its final slot";
  document.getElementById("legend-frame").hidden = heap;
  document.getElementById("legend-pivot").hidden = heap;
  document.getElementById("legend-path").hidden = !heap;
  // A rejected length leaves nothing to draw.
  document.getElementById("picture").hidden = n === 0;
  document.getElementById("side").hidden = n === 0;
  document.body.dataset.mode = "calls";
  document.body.dataset.step = "0";
  writeCode();
  // The steps up to the one asked for, and as many more as a short first slice reads: all of them,
  // unless the trace is long.
  const firstSlice = performance.now() + READING_SLICE_MS;
  readSteps(() => trace.steps >= addressed()[0] && performance.now() > firstSlice);
  describeTrace();
  // Laid out once the texts above the picture are written, so that its room is known.
  layOut();
  showAddressed();
  describeTrace();
  document.body.dataset.readyMs = String(Math.round(performance.now()));
  if (!trace.whole) {
    setTimeout(readOn, 0);
  }
}
