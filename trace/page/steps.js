// The page's own colours besides those of the trace's reading.
for (const name of ["frame-line", "compare", "edge"]) {
  COLOURS[name] = getComputedStyle(document.documentElement).getPropertyValue("--" + name).trim();
}
// The most elements the page lists as arr[k] = v items for assistive technology.
const ARRAY_ITEMS = 2000;

const arr = Int32Array.from(trace.input);
// The call whose array arr holds.
let step = 0;
// The array shown: arr, or during a call the array after its inner step shown.
let view = arr;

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

// The call k as --trace writes it, without the array.
function callText(k) {
  const call = trace.call[k];
  let text = CALL_NAMES[call] + "(arr, " + trace.first[k];
  if (call === SIFT_DOWN || call === PARTITION) {
    text += ", " + trace.second[k];
  }
  text += ")";
  if (call === PARTITION) {
    text += " -> " + trace.result[k];
  }
  return text;
}

// The caption of position (k, j): the line of --trace, for step 0 the echo of the input, and for
// an inner step its call, its number among the call's inner steps and the array after it.
function caption(k, j) {
  if (n === 0) {
    return ILLEGAL;
  }
  if (k === 0) {
    return program.input + joined(view);
  }
  if (j > 0) {
    return callText(k) + ", inner step " + j + " of " + inner.steps.length + ": " + joined(view);
  }
  return callText(k) + ": " + joined(view);
}

// The call of heapsorter's trace after which arr[1..n] is a min-heap: build_heap's.
const BUILT = Math.floor((n + 1) / 2) + 1;

// The heap's size after call k, and through its inner steps.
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

// The nodes of a sift from node `from` down to node `to`.
function pathDown(from, to) {
  const path = [];
  for (let node = to; node >= from; node = Math.floor(node / 2)) {
    path.unshift(node);
  }
  return path;
}

// The nodes of position (k, j)'s sift: from where it started to where its value came to rest, or
// at an inner step to the node the descent has reached.
function siftPath(k, j) {
  if (!heap || k === 0 || trace.call[k] !== SIFT_DOWN) {
    return [];
  }
  if (j > 0) {
    const s = inner.steps[j - 1];
    return pathDown(trace.first[k], s.kind === EXCHANGE ? s.y : s.node);
  }
  return pathDown(trace.first[k], trace.result[k]);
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

// Whether position k is the last call of a whole trace, where every slot holds its final value.
function isLast(k) {
  return trace.whole && k === trace.steps && k > 0;
}

// What position (k, j) shows besides the array: its changed, exchanged and compared slots, its
// path, frame, pivot, i and j, and its finished slots.
function marks(k, j) {
  const changed = new Uint8Array(n);
  const mark = {changed, same: [], compared: [], path: siftPath(k, j), low: -1, high: -1,
                pivot: -1, i: null, j: null, node: -1, m: n, done: null, last: isLast(k)};
  if (j > 0) {
    const s = inner.steps[j - 1];
    if (s.kind === EXCHANGE && s.vx !== s.vy) {
      changed[at(s.x)] = 1;
      changed[at(s.y)] = 1;
    } else if (s.kind === EXCHANGE) {
      // An exchange of equal values (or of a slot with itself) changes nothing, yet it was made.
      mark.same = s.x === s.y ? [s.x] : [s.x, s.y];
    } else {
      mark.compared = [s.x, s.y];
    }
    if (!heap) {
      mark.i = s.i;
      mark.j = s.line === "q-last" ? null : s.j;
    } else if (s.node !== undefined) {
      mark.node = s.kind === EXCHANGE ? s.y : s.node;
    }
  } else if (k > 0) {
    for (let c = trace.start[k]; c < trace.start[k + 1]; ++c) {
      changed[at(trace.slot[c])] = 1;
    }
    // Exchanges of two slots of equal value change nothing, yet they were made.
    if (inner.call === k) {
      for (const s of inner.steps) {
        for (const slot of s.kind === EXCHANGE && s.x !== s.y ? [s.x, s.y] : []) {
          if (!changed[at(slot)]) {
            mark.same.push(slot);
          }
        }
      }
    }
  }
  if (heap) {
    mark.m = heapSize(k);
  } else {
    if (k > 0) {
      mark.low = trace.first[k];
      mark.high = trace.second[k];
      mark.pivot = j > 0 && inner.steps[j - 1].line !== "q-last" ? trace.second[k] :
                                                                  trace.result[k];
    }
    mark.done = (slot) => mark.last || finalFrom[slot] < k || (j === 0 && finalFrom[slot] === k);
  }
  return mark;
}
