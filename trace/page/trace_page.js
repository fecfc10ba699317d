// Plays back the traced steps of one sort, from the numbers of the trace-data block:
//
//   base n                      the index of the first element (1: heapsorter, 0: quicksorter)
//                               and the number of elements (0: the length was rejected)
//   a[base] ... a[base+n-1]     the elements as the dialogue echoed them
//   then, for each step:
//   call first second result    the call (0 sift_down, 1 build_heap, 2 swap_root, 3 partition),
//                               its arguments and what it returned (partition's p, or the slot
//                               where a sift's value came to rest)
//   gap value ... 0             each slot the step changed, in rising order, as its distance
//                               from the one before (the first from base - 1) and its value
//                               after the step; a gap of 0 ends the step
//
// Step 0 is the input; step K is the K-th line of --trace. Everything else the page shows is
// derived from these numbers.
"use strict";

const PROGRAMS = {
  1: {
    name: "heapsorter",
    routine: "heap_sort",
    input: "The input array arr[] is: ",
    result: "After heapsort, the sorted array arr[] is: ",
  },
  0: {
    name: "quicksorter",
    routine: "quick_sort",
    input: "The input arr[] is: ",
    result: "After quicksort, the sorted array arr[] is: ",
  },
};
const ILLEGAL = "Illegal input array length!";
const SIFT_DOWN = 0;
const BUILD_HEAP = 1;
const SWAP_ROOT = 2;
const PARTITION = 3;
const CALL_NAMES = ["sift_down", "build_heap", "swap_root", "partition"];
// The heap is drawn as a tree while it has at most this many nodes: seven levels.
const TREE_NODES = 127;
// Below this width in CSS pixels a slot gets no value under its bar.
const LABEL_WIDTH = 30;
// The widest a bar is drawn, so that a few elements still look like an array.
const WIDEST_SLOT = 64;
// The width a leaf of the tree needs.
const LEAF_WIDTH = 40;
// How long the page reads steps at a stretch before it lets the browser draw and take input.
const READING_SLICE_MS = 100;
// The longest text of an array written whole: about 800 numbers of ten digits.
const LONGEST_TEXT = 10000;

const COLOURS = {};
for (const name of ["ink", "muted", "bar", "changed", "done", "frame", "pivot", "path", "rule"]) {
  COLOURS[name] = getComputedStyle(document.documentElement).getPropertyValue("--" + name).trim();
}

// Reads the numbers of the trace-data block from its start, as they are asked for.
function numberReader(text) {
  let at = 0;
  return {
    // Whether numbers are left.
    more() {
      while (at < text.length && text.charCodeAt(at) <= 32) {
        ++at;
      }
      return at < text.length;
    },
    // The next number; requires more().
    next() {
      let sign = 1;
      if (text.charCodeAt(at) === 45) {
        sign = -1;
        ++at;
      }
      let value = 0;
      for (let c = text.charCodeAt(at); c >= 48 && c <= 57; c = text.charCodeAt(++at)) {
        value = value * 10 + (c - 48);
      }
      return sign * value;
    },
  };
}

// An Int32Array (or other typed array) twice the size of `array`, holding its values.
function grown(array) {
  const larger = new array.constructor(Math.max(16, array.length * 2));
  larger.set(array);
  return larger;
}

// The trace, read a stretch at a time (readSteps): the input, and for each step read so far its
// call, arguments, result and changed slots with their values before and after it. Step 0 is the
// input; `whole` once every step is read, `output` then the array after the last one.
const reader = numberReader(document.getElementById("trace-data").textContent);
reader.more();
const trace = {
  base: reader.next(),
  n: 0,
  input: null,
  steps: 0,
  whole: false,
  call: new Uint8Array(16),
  first: new Float64Array(16),
  second: new Float64Array(16),
  result: new Float64Array(16),
  start: new Uint32Array(16),
  slot: new Int32Array(16),
  after: new Int32Array(16),
  before: new Int32Array(16),
  output: null,
};
reader.more();
trace.n = reader.next();
trace.input = new Int32Array(trace.n);
for (let i = 0; i < trace.n; ++i) {
  reader.more();
  trace.input[i] = reader.next();
}
const program = PROGRAMS[trace.base];
const heap = trace.base === 1;
const n = trace.n;
// The array after the last step read.
const frontier = Int32Array.from(trace.input);
// For the quicksort, the step after which each slot is known to hold its final value: the pivot
// of a partition, and a range of one element that a partition splits off; 0 for a lone element.
const finalFrom = new Float64Array(n).fill(Infinity);
if (!heap && n === 1) {
  finalFrom[0] = 0;
}

// Reads steps until `until` returns true or the steps end.
function readSteps(until) {
  let c = trace.start[trace.steps + 1] || 0;
  while (!trace.whole && !until()) {
    if (!reader.more()) {
      trace.whole = true;
      trace.output = frontier;
      break;
    }
    const k = ++trace.steps;
    if (k + 2 > trace.call.length) {
      for (const name of ["call", "first", "second", "result", "start"]) {
        trace[name] = grown(trace[name]);
      }
    }
    trace.call[k] = reader.next();
    for (const name of ["first", "second", "result"]) {
      reader.more();
      trace[name][k] = reader.next();
    }
    trace.start[k] = c;
    let slot = trace.base - 1;
    for (reader.more(); ; reader.more()) {
      const gap = reader.next();
      if (gap === 0) {
        break;
      }
      if (c === trace.slot.length) {
        for (const name of ["slot", "after", "before"]) {
          trace[name] = grown(trace[name]);
        }
      }
      slot += gap;
      reader.more();
      const value = reader.next();
      trace.slot[c] = slot;
      trace.after[c] = value;
      trace.before[c] = frontier[slot - trace.base];
      frontier[slot - trace.base] = value;
      ++c;
    }
    trace.start[k + 1] = c;
    if (!heap) {
      const low = trace.first[k];
      const high = trace.second[k];
      const p = trace.result[k];
      finalFrom[p] = Math.min(finalFrom[p], k);
      if (p - 1 === low) {
        finalFrom[low] = Math.min(finalFrom[low], k);
      }
      if (p + 1 === high) {
        finalFrom[high] = Math.min(finalFrom[high], k);
      }
    }
  }
}

const arr = Int32Array.from(trace.input);
let step = 0;

// The value range of the bars: exchanges keep the multiset, so one range serves every step.
let lowest = 0;
let highest = 0;
for (const value of trace.input) {
  lowest = Math.min(lowest, value);
  highest = Math.max(highest, value);
}

// Element slots as indices into arr.
function at(slot) {
  return slot - trace.base;
}

// The text of the array, as print_array writes it, cut after LONGEST_TEXT characters (with an
// ellipsis and the count of the numbers): a line of 10^5 numbers is no use to read, and laying
// it out would take the browser longer than everything else the page does.
function joined(values) {
  if (values.length * 12 <= LONGEST_TEXT) {
    return Array.prototype.join.call(values, ",");
  }
  let text = String(values[0]);
  for (let i = 1; i < values.length; ++i) {
    if (text.length >= LONGEST_TEXT) {
      return text + ",\u2026 (" + values.length + " numbers)";
    }
    text += "," + values[i];
  }
  return text;
}

// The caption of step k: the line of --trace, or for step 0 the echo of the input.
function caption(k) {
  if (n === 0) {
    return ILLEGAL;
  }
  if (k === 0) {
    return program.input + joined(arr);
  }
  const call = trace.call[k];
  let text = CALL_NAMES[call] + "(arr, " + trace.first[k];
  if (call === SIFT_DOWN || call === PARTITION) {
    text += ", " + trace.second[k];
  }
  text += ")";
  if (call === PARTITION) {
    text += " -> " + trace.result[k];
  }
  return text + ": " + joined(arr);
}

// The heap's size at step k, and where the sorted tail starts.
function heapSize(k) {
  if (k === 0) {
    return n;
  }
  const call = trace.call[k];
  if (call === SWAP_ROOT) {
    return trace.first[k] - 1;
  }
  return call === SIFT_DOWN ? trace.second[k] : trace.first[k];
}

// The nodes of step k's sift, from where it started to where its value came to rest.
function siftPath(k) {
  if (!heap || k === 0 || trace.call[k] !== SIFT_DOWN) {
    return [];
  }
  const path = [];
  for (let node = trace.result[k]; node >= trace.first[k]; node = Math.floor(node / 2)) {
    path.unshift(node);
  }
  return path;
}

// Moves arr to step k, through the changes in between.
function moveTo(k) {
  while (step < k) {
    ++step;
    for (let c = trace.start[step]; c < trace.start[step + 1]; ++c) {
      arr[at(trace.slot[c])] = trace.after[c];
    }
  }
  while (step > k) {
    for (let c = trace.start[step + 1] - 1; c >= trace.start[step]; --c) {
      arr[at(trace.slot[c])] = trace.before[c];
    }
    --step;
  }
}

// What step k shows besides the array: its changed slots, path, frame, pivot and finished slots.
function marks(k) {
  const changed = new Uint8Array(n);
  if (k > 0) {
    for (let c = trace.start[k]; c < trace.start[k + 1]; ++c) {
      changed[at(trace.slot[c])] = 1;
    }
  }
  const mark = {changed, path: siftPath(k), low: -1, high: -1, pivot: -1, m: n, done: null};
  if (heap) {
    mark.m = heapSize(k);
  } else {
    if (k > 0) {
      mark.low = trace.first[k];
      mark.high = trace.second[k];
      mark.pivot = trace.result[k];
    }
    mark.done = (slot) => finalFrom[slot] <= k;
  }
  return mark;
}

const canvas = document.getElementById("bars");
const tree = document.getElementById("tree");
const slotList = document.getElementById("slots");
const SVG = "http://www.w3.org/2000/svg";

// Whether slot s is set apart as finished at the marks given.
function finished(mark, s) {
  return heap ? s > mark.m : mark.done(s);
}

// Draws the bars of arr: one a slot while they are at least a pixel wide, else one a pixel
// column, spanning the lowest to the highest value of its slots.
function drawBars(mark) {
  const ratio = window.devicePixelRatio || 1;
  const width = sizes.bars;
  const height = sizes.height;
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  const g = canvas.getContext("2d");
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  g.clearRect(0, 0, width, height);
  if (n === 0) {
    return;
  }
  const top = 6;
  const bottom = height - 14;
  const span = highest - lowest || 1;
  const y = (value) => top + ((highest - value) / span) * (bottom - top);
  const axis = y(0);
  const columns = Math.min(n, Math.floor(width));
  const slotWidth = width / n;
  const columnWidth = width / columns;
  const x = (slot) => (slot - trace.base) * slotWidth;
  // The range of the call, behind the bars.
  if (mark.low >= 0) {
    g.fillStyle = COLOURS.frame;
    g.fillRect(x(mark.low), 0, (mark.high - mark.low + 1) * slotWidth, height);
    g.strokeStyle = COLOURS.bar;
    g.lineWidth = 1;
    g.strokeRect(x(mark.low) + 0.5, 0.5, (mark.high - mark.low + 1) * slotWidth - 1, height - 1);
  }
  // The sorted tail, set apart by a rule before it.
  if (heap && mark.m < n) {
    g.fillStyle = COLOURS.rule;
    g.fillRect(Math.max(0, x(mark.m + 1) - 1), 0, 2, height);
  }
  const gap = columnWidth >= 4 ? 1 : 0;
  for (let column = 0; column < columns; ++column) {
    const from = Math.floor((column * n) / columns);
    const to = Math.floor(((column + 1) * n) / columns);
    let low = arr[from];
    let high = arr[from];
    let anyChanged = false;
    let allDone = true;
    for (let i = from; i < to; ++i) {
      low = Math.min(low, arr[i]);
      high = Math.max(high, arr[i]);
      anyChanged = anyChanged || mark.changed[i] === 1;
      allDone = allDone && finished(mark, i + trace.base);
    }
    g.fillStyle = anyChanged ? COLOURS.changed : allDone ? COLOURS.done : COLOURS.bar;
    const left = column * columnWidth + gap / 2;
    const w = Math.max(1, columnWidth - gap);
    if (to - from === 1) {
      const tip = y(arr[from]);
      g.fillRect(left, Math.min(tip, axis), w, Math.max(1, Math.abs(tip - axis)));
    } else {
      const a = Math.min(y(high), axis);
      const b = Math.max(y(low), axis);
      g.fillRect(left, a, w, Math.max(1, b - a));
    }
  }
  g.fillStyle = COLOURS.muted;
  g.fillRect(0, Math.round(axis), width, 1);
  // The pivot's slot, marked below the bars.
  if (mark.pivot >= 0) {
    const centre = x(mark.pivot) + slotWidth / 2;
    g.fillStyle = COLOURS.pivot;
    g.fillRect(x(mark.pivot), bottom + 4, Math.max(2, slotWidth), 4);
    g.beginPath();
    g.moveTo(centre, bottom + 2);
    g.lineTo(centre - 5, bottom + 10);
    g.lineTo(centre + 5, bottom + 10);
    g.fill();
  }
  // The sift's path, as a line under its slots.
  for (const node of mark.path) {
    g.fillStyle = COLOURS.path;
    g.fillRect(x(node), bottom + 8, Math.max(2, slotWidth - gap), 4);
  }
}

// Writes each slot's value under its bar while they fit, as the slots' text and data-value.
function writeSlots(mark) {
  const fit = n > 0 && sizes.bars / n >= LABEL_WIDTH;
  if (!fit) {
    slotList.replaceChildren();
    return;
  }
  if (slotList.children.length !== n) {
    const items = [];
    for (let i = 0; i < n; ++i) {
      const item = document.createElement("li");
      item.dataset.slot = String(i + trace.base);
      items.push(item);
    }
    slotList.replaceChildren(...items);
  }
  for (let i = 0; i < n; ++i) {
    const item = slotList.children[i];
    item.textContent = String(arr[i]);
    item.dataset.value = String(arr[i]);
    item.className = mark.changed[i] ? "changed" : "";
    item.title = "arr[" + (i + trace.base) + "] = " + arr[i];
  }
}

// Draws the heap arr[1..m] as a binary tree while it has at most TREE_NODES nodes.
function drawTree(mark) {
  if (!heap || mark.m > TREE_NODES || mark.m < 1) {
    tree.style.display = "none";
    tree.replaceChildren();
    return;
  }
  tree.style.display = "block";
  const levels = Math.floor(Math.log2(mark.m)) + 1;
  const width = Math.min(sizes.room, Math.max(sizes.bars, 2 ** (levels - 1) * LEAF_WIDTH));
  tree.setAttribute("width", String(width));
  const rowHeight = 46;
  const height = levels * rowHeight + 8;
  tree.setAttribute("viewBox", "0 0 " + width + " " + height);
  tree.setAttribute("height", String(height));
  const place = (node) => {
    const level = Math.floor(Math.log2(node));
    const across = node - 2 ** level;
    return [((across + 0.5) * width) / 2 ** level, 20 + level * rowHeight];
  };
  const onPath = new Set(mark.path);
  const parts = [];
  for (let node = 2; node <= mark.m; ++node) {
    const [x1, y1] = place(Math.floor(node / 2));
    const [x2, y2] = place(node);
    const line = document.createElementNS(SVG, "line");
    const both = onPath.has(node) && onPath.has(Math.floor(node / 2));
    line.setAttribute("x1", x1);
    line.setAttribute("y1", y1);
    line.setAttribute("x2", x2);
    line.setAttribute("y2", y2);
    line.setAttribute("stroke", both ? COLOURS.path : COLOURS.rule);
    line.setAttribute("stroke-width", both ? 4 : 1.5);
    parts.push(line);
  }
  const deepest = 2 ** (levels - 1);
  const radius = Math.max(4, Math.min(17, width / deepest / 2 - 2));
  const showValues = radius >= 11;
  for (let node = 1; node <= mark.m; ++node) {
    const [cx, cy] = place(node);
    const group = document.createElementNS(SVG, "g");
    group.dataset.node = String(node);
    group.dataset.value = String(arr[node - 1]);
    const circle = document.createElementNS(SVG, "circle");
    circle.setAttribute("cx", cx);
    circle.setAttribute("cy", cy);
    circle.setAttribute("r", radius);
    circle.setAttribute("fill", mark.changed[node - 1] ? COLOURS.changed : COLOURS.bar);
    circle.setAttribute("stroke", onPath.has(node) ? COLOURS.path : "white");
    circle.setAttribute("stroke-width", onPath.has(node) ? 3 : 1);
    group.appendChild(circle);
    const title = document.createElementNS(SVG, "title");
    title.textContent = "arr[" + node + "] = " + arr[node - 1];
    group.appendChild(title);
    if (showValues) {
      const label = document.createElementNS(SVG, "text");
      label.setAttribute("x", cx);
      label.setAttribute("y", cy + 4);
      label.setAttribute("text-anchor", "middle");
      label.setAttribute("fill", "white");
      label.setAttribute("font-size", String(arr[node - 1]).length > 4 ? 9 : 12);
      label.setAttribute("font-family", "ui-monospace, DejaVu Sans Mono, monospace");
      label.textContent = String(arr[node - 1]);
      group.appendChild(label);
    }
    parts.push(group);
  }
  tree.replaceChildren(...parts);
}

// The line of facts under the caption.
function describe(mark, k) {
  const facts = document.getElementById("facts");
  if (n === 0) {
    facts.textContent = "The length was rejected: nothing was sorted.";
    return;
  }
  if (trace.whole && trace.steps === 0) {
    facts.textContent = "A range of fewer than two elements makes no call.";
    return;
  }
  const parts = [];
  if (heap) {
    parts.push("heap arr[1.." + mark.m + "], <b>m = " + mark.m + "</b>");
    if (mark.m < n) {
      parts.push("sorted tail arr[" + (mark.m + 1) + ".." + n + "]");
    }
    if (mark.path.length > 0) {
      parts.push("the sift's path " + mark.path.join(" \u2192 "));
    }
  } else if (k > 0) {
    parts.push("range arr[" + mark.low + ".." + mark.high + "], <b>p = " + mark.pivot + "</b>");
  }
  if (k === 0) {
    parts.push("the input, before the first call");
  }
  facts.innerHTML = parts.join(" &middot; ");
}

const slider = document.getElementById("slider");
const position = document.getElementById("position");
const playButton = document.getElementById("play");
const speed = document.getElementById("speed");
let timer = null;
const PLAY_ICON = playButton.innerHTML;
const PAUSE_ICON = PLAY_ICON.replace(/d="[^"]*"/, 'd="M3 2h4v12H3zM9 2h4v12H9z"');

// The widths of the picture and of its bars, and the bars' height, in CSS pixels: measured once
// and on each resize, so that drawing a step never waits for the browser to lay the page out.
const sizes = {room: 0, bars: 0, height: 0};

// Sizes the bars and the values under them: a slot at most WIDEST_SLOT wide, centred.
function layOut() {
  sizes.room = document.getElementById("picture").clientWidth;
  sizes.bars = n === 0 ? sizes.room : Math.min(sizes.room, n * WIDEST_SLOT);
  sizes.height = canvas.clientHeight;
  canvas.style.width = sizes.bars + "px";
  slotList.style.width = sizes.bars + "px";
}

// Shows step k (clamped to the steps there are, which it reads first; Infinity is the last) and
// puts it into the address.
function show(k, fromAddress) {
  const wanted = Number.isNaN(k) ? 0 : Math.max(0, k);
  readSteps(() => trace.steps >= wanted);
  moveTo(Math.min(trace.steps, wanted));
  const mark = marks(step);
  document.getElementById("caption").textContent = caption(step);
  describe(mark, step);
  drawTree(mark);
  drawBars(mark);
  writeSlots(mark);
  slider.value = String(step);
  position.textContent = "step " + step + " of " + trace.steps + (trace.whole ? "" : "\u2026");
  document.body.dataset.step = String(step);
  if (!fromAddress && location.hash !== "#step=" + step) {
    history.replaceState(null, "", "#step=" + step);
  }
}

// The step the address names, or 0.
function addressedStep() {
  const found = /^#step=(\d+)$/.exec(location.hash);
  return found ? Number(found[1]) : 0;
}

function pause() {
  if (timer !== null) {
    clearInterval(timer);
    timer = null;
  }
  playButton.innerHTML = PLAY_ICON;
  playButton.setAttribute("aria-label", "Play");
}

function play() {
  if (step >= trace.steps && trace.whole) {
    show(0);
  }
  pause();
  timer = setInterval(() => {
    if (step >= trace.steps && trace.whole) {
      pause();
    } else {
      show(step + 1);
    }
  }, 1000 / Number(speed.value));
  playButton.innerHTML = PAUSE_ICON;
  playButton.setAttribute("aria-label", "Pause");
}

function toggle() {
  if (timer === null) {
    play();
  } else {
    pause();
  }
}

document.getElementById("first").onclick = () => { pause(); show(0); };
document.getElementById("back").onclick = () => { pause(); show(step - 1); };
document.getElementById("forward").onclick = () => { pause(); show(step + 1); };
document.getElementById("last").onclick = () => { pause(); show(Infinity); };
playButton.onclick = toggle;
slider.oninput = () => { pause(); show(Number(slider.value)); };
speed.onchange = () => { if (timer !== null) { play(); } };
window.addEventListener("hashchange", () => show(addressedStep(), true));
window.addEventListener("resize", () => {
  layOut();
  show(step, true);
});
document.addEventListener("keydown", (event) => {
  // The speed's list keeps its keys, and Space on a button presses that button, as it does on
  // any page.
  const onButton = event.target instanceof HTMLButtonElement && event.key === " ";
  if (event.target instanceof HTMLSelectElement || onButton || event.altKey || event.ctrlKey ||
      event.metaKey) {
    return;
  }
  const keys = {
    ArrowLeft: () => { pause(); show(step - 1); },
    ArrowRight: () => { pause(); show(step + 1); },
    Home: () => { pause(); show(0); },
    End: () => { pause(); show(Infinity); },
    " ": toggle,
  };
  const action = keys[event.key];
  if (action) {
    event.preventDefault();
    action();
  }
});

// What the page says of the whole trace, and the slider's end, once it is read (or so far).
function describeTrace() {
  const more = trace.whole ? "" : "\u2026";
  document.getElementById("subtitle").textContent =
      n === 0 ? "" : n + " elements, " + trace.steps + more + " traced calls of " + program.routine;
  document.getElementById("result").textContent = n === 0 ? "" : program.result +
      (trace.whole ? joined(trace.output) : "(the steps are still being read)");
  slider.max = String(trace.steps);
  position.textContent = "step " + step + " of " + trace.steps + more;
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

layOut();
document.title = program.name + ": the steps of " + program.routine;
document.getElementById("program").textContent = program.name;
document.getElementById("input").textContent = n === 0 ? ILLEGAL : program.input + joined(arr);
document.getElementById("legend-done").textContent =
    heap ? "the sorted tail" : "in its final slot";
document.getElementById("legend-frame").hidden = heap;
document.getElementById("legend-pivot").hidden = heap;
document.getElementById("legend-path").hidden = !heap;
// A rejected length leaves nothing to draw.
document.getElementById("picture").hidden = n === 0;
document.getElementById("legend").style.display = n === 0 ? "none" : "";
// The steps up to the one asked for, and as many more as a short first slice reads: all of them,
// unless the trace is long.
const firstSlice = performance.now() + READING_SLICE_MS;
readSteps(() => trace.steps >= addressedStep() && performance.now() > firstSlice);
describeTrace();
show(addressedStep(), true);
document.body.dataset.readyMs = String(Math.round(performance.now()));
if (!trace.whole) {
  setTimeout(readOn, 0);
}
