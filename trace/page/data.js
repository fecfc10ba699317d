// Plays back the traced steps of one sort, from the numbers of the trace-data blocks, read in
// order as one text (the program cuts it into blocks between numbers, each far below the longest
// string a browser holds):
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
//   -1                          in place of a call, after the last step: numbers that stop
//                               before it were cut short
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
// What the page says in place of the sort when it cannot read its data: the browser could not
// hold it, or the numbers are not a whole trace (they stop early, or are damaged).
const TOO_LARGE = "This page is too large for this browser to read.";
const DAMAGED = "This page's data is cut short or damaged: it cannot be read.";
// The number in place of a call that ends the steps.
const END_OF_STEPS = -1;
// The range of an int: the elements' values, and the largest length the programs accept.
const INT_LOWEST = -2147483648;
const INT_HIGHEST = 2147483647;
const SIFT_DOWN = 0;
const BUILD_HEAP = 1;
const SWAP_ROOT = 2;
const PARTITION = 3;
const CALL_NAMES = ["sift_down", "build_heap", "swap_root", "partition"];
// The heap is drawn as a tree while it has at most this many nodes: seven levels.
const TREE_NODES = 127;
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

// Reads the numbers of the trace-data blocks, in order, as they are asked for: a block's end also
// ends a number, since the program cuts only between numbers, and a block's text is taken only
// when the numbers reach it. Throws DAMAGED where a number is asked for past the last one or a
// word is not a number or a block is empty (the program writes none), and TOO_LARGE where the
// browser gives no text for a block that has some (a text longer than its strings can be).
function numberReader(blocks) {
  let block = 0;
  let text = "";
  let at = 0;
  return {
    // Whether numbers are left.
    more() {
      for (;;) {
        while (at < text.length && text.charCodeAt(at) <= 32) {
          ++at;
        }
        if (at < text.length) {
          return true;
        }
        if (block === blocks.length) {
          return false;
        }
        const node = blocks[block++];
        text = node.textContent;
        at = 0;
        if (text === "") {
          throw node.firstChild !== null && node.firstChild.length > 0 ? TOO_LARGE : DAMAGED;
        }
      }
    },
    // The next number: an optional "-" and at most 20 digits, ended by a blank or the block's end.
    next() {
      if (!this.more()) {
        throw DAMAGED;
      }
      let sign = 1;
      if (text.charCodeAt(at) === 45) {
        sign = -1;
        ++at;
      }
      const start = at;
      let value = 0;
      for (let c = text.charCodeAt(at); c >= 48 && c <= 57; c = text.charCodeAt(++at)) {
        value = value * 10 + (c - 48);
      }
      if (at === start || at - start > 20 || text.charCodeAt(at) > 32) {
        throw DAMAGED;
      }
      return sign * value;
    },
  };
}

// The next number of reader, which must lie in low..high.
function within(reader, low, high) {
  const value = reader.next();
  if (value < low || value > high) {
    throw DAMAGED;
  }
  return value;
}

// An Int32Array (or other typed array) twice the size of `array`, holding its values.
function grown(array) {
  const larger = new array.constructor(Math.max(16, array.length * 2));
  larger.set(array);
  return larger;
}

// The trace, read a stretch at a time (readSteps): the input, and for each step read so far its
// call, arguments, result and changed slots with their values before and after it. Step 0 is the
// input; `whole` once every step is read, `output` then the array after the last one. `error` is
// null, or what the page says in place of the rest: reading stops there, and the steps read
// before it stay.
const reader = numberReader(document.getElementsByClassName("trace-data"));
const trace = {
  base: 0,
  n: 0,
  input: new Int32Array(0),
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
  error: null,
};

// Ends the reading for `error`, thrown while reading: DAMAGED or TOO_LARGE, or a RangeError (an
// array or string the browser could not make) as TOO_LARGE. Anything else is a fault of the page's
// own script, and is thrown on.
function stopReading(error) {
  if (error instanceof RangeError) {
    trace.error = TOO_LARGE;
  } else if (error === DAMAGED || error === TOO_LARGE) {
    trace.error = error;
  } else {
    throw error;
  }
  trace.whole = true;
}

// The program whose trace the page holds, once its index base is read; otherwise null.
let program = null;
// The array after the last step read.
let frontier = trace.input;
// For the quicksort, the step after which each slot is known to hold its final value: the pivot
// of a partition, and a range of one element that a partition splits off; 0 for a lone element.
let finalFrom = new Float64Array(0);
try {
  trace.base = within(reader, 0, 1);
  program = PROGRAMS[trace.base];
  const count = within(reader, 0, INT_HIGHEST);
  const input = new Int32Array(count);
  for (let i = 0; i < count; ++i) {
    input[i] = within(reader, INT_LOWEST, INT_HIGHEST);
  }
  frontier = Int32Array.from(input);
  finalFrom = new Float64Array(count).fill(Infinity);
  trace.n = count;
  trace.input = input;
} catch (error) {
  stopReading(error);
}
// Whether the input was read: the page then has a sort to show, though its steps may yet fail.
const loaded = trace.error === null;
const heap = trace.base === 1;
const n = trace.n;
if (!heap && n === 1) {
  finalFrom[0] = 0;
}

// Reads steps until `until` returns true, the steps end or they cannot be read; a step that
// cannot be read whole is not counted, and no step after it is read.
function readSteps(until) {
  let c = trace.start[trace.steps + 1] || 0;
  try {
    while (!trace.whole && !until()) {
      const call = within(reader, END_OF_STEPS, PARTITION);
      if (call === END_OF_STEPS) {
        if (reader.more()) {
          throw DAMAGED;
        }
        trace.whole = true;
        trace.output = frontier;
        break;
      }
      const k = trace.steps + 1;
      if (k + 2 > trace.call.length) {
        for (const name of ["call", "first", "second", "result", "start"]) {
          trace[name] = grown(trace[name]);
        }
      }
      trace.call[k] = call;
      // Each argument and result is a slot, or 0 where the call has none.
      const last = trace.base + n - 1;
      trace.first[k] = within(reader, trace.base, last);
      trace.second[k] = within(reader, 0, last);
      trace.result[k] = within(reader, 0, last);
      let slot = trace.base - 1;
      for (let gap = within(reader, 0, last - slot); gap !== 0;
           gap = within(reader, 0, last - slot)) {
        if (c === trace.slot.length) {
          for (const name of ["slot", "after", "before"]) {
            trace[name] = grown(trace[name]);
          }
        }
        slot += gap;
        const value = within(reader, INT_LOWEST, INT_HIGHEST);
        trace.slot[c] = slot;
        trace.after[c] = value;
        trace.before[c] = frontier[slot - trace.base];
        frontier[slot - trace.base] = value;
        ++c;
      }
      trace.start[k + 1] = c;
      trace.steps = k;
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
  } catch (error) {
    stopReading(error);
  }
}
