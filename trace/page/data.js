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
