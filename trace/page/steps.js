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
