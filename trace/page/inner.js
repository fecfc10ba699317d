// The inner steps of each call: every element comparison and every exchange, in the order the
// literal routine makes them, replayed from the array before the call (which the page has) and
// checked against the array the trace holds after it.
const COMPARE = 0;
const EXCHANGE = 1;

// The running totals through each call (cumulative[k] after call k), replayed call by call from
// the input as far as they have been asked for; `wrong` marks a call whose replay did not end in
// the traced array.
const counted = {
  calls: 0,
  comparisons: new Float64Array(16),
  exchanges: new Float64Array(16),
  wrong: new Uint8Array(16),
  firstWrong: 0,
  work: Int32Array.from(trace.input),
  original: new Int32Array(n),
  stamp: new Float64Array(n),
  touched: [],
};

// Runs the literal routine of call k on `a` (indexed by slot - base; the array before the call),
// reporting each inner step to `note(kind, x, y, facts)` when it is given. Returns the number of
// comparisons and exchanges, and the slot where a sift's value came to rest or partition's p.
function replay(k, a, note, onExchange) {
  const call = trace.call[k];
  const first = trace.first[k];
  const second = trace.second[k];
  const b = trace.base;
  let comparisons = 0;
  let exchanges = 0;
  const exchange = (x, y, facts) => {
    ++exchanges;
    if (onExchange) {
      onExchange(x, y);
    }
    if (note) {
      note(EXCHANGE, x, y, facts);
    }
    const held = a[x - b];
    a[x - b] = a[y - b];
    a[y - b] = held;
  };
  if (call === PARTITION) {
    const pivot = a[second - b];
    let i = first - 1;
    for (let j = first; j <= second - 1; ++j) {
      ++comparisons;
      const truth = a[j - b] <= pivot;
      if (note) {
        note(COMPARE, j, second, {i: truth ? i + 1 : i, j, pivot, truth, line: "q-if"});
      }
      if (truth) {
        ++i;
        exchange(i, j, {i, j, pivot, line: "q-exchange"});
      }
    }
    exchange(i + 1, second, {i, j: second, pivot, line: "q-last"});
    return {comparisons, exchanges, result: i + 1};
  }
  if (call === SWAP_ROOT) {
    exchange(1, first, {line: "r-exchange"});
    return {comparisons, exchanges, result: first};
  }
  if (call === BUILD_HEAP) {
    return {comparisons, exchanges, result: 0};
  }
  // sift_down(arr, k, m), its recursion as a loop: one level a turn.
  const m = second;
  let node = first;
  for (;;) {
    const left = 2 * node;
    const right = left + 1;
    let smallest = node;
    if (left <= m) {
      ++comparisons;
      const truth = a[left - b] < a[smallest - b];
      if (note) {
        note(COMPARE, left, smallest, {node, truth, line: "s-left", side: "left"});
      }
      if (truth) {
        smallest = left;
      }
    }
    if (right <= m) {
      ++comparisons;
      const truth = a[right - b] < a[smallest - b];
      if (note) {
        note(COMPARE, right, smallest, {node, truth, line: "s-right", side: "right"});
      }
      if (truth) {
        smallest = right;
      }
    }
    if (smallest === node) {
      return {comparisons, exchanges, result: node};
    }
    exchange(node, smallest, {node, line: "s-exchange"});
    node = smallest;
  }
}

// Replays the calls up to call k (at most the calls read) into the running totals, checking that
// each ends in the array the trace holds after it; a call that does not is marked wrong and the
// replay goes on from the traced array.
function countTo(k) {
  const c = counted;
  while (c.calls < Math.min(k, trace.steps)) {
    const s = ++c.calls;
    if (s + 1 > c.comparisons.length) {
      c.comparisons = grown(c.comparisons);
      c.exchanges = grown(c.exchanges);
      c.wrong = grown(c.wrong);
    }
    c.touched.length = 0;
    const done = replay(s, c.work, null, (x, y) => {
      for (const slot of [x, y]) {
        if (c.stamp[slot - trace.base] !== s) {
          c.stamp[slot - trace.base] = s;
          c.original[slot - trace.base] = c.work[slot - trace.base];
          c.touched.push(slot);
        }
      }
    });
    c.comparisons[s] = c.comparisons[s - 1] + done.comparisons;
    c.exchanges[s] = c.exchanges[s - 1] + done.exchanges;
    let wrong = trace.call[s] !== BUILD_HEAP && trace.call[s] !== SWAP_ROOT &&
        done.result !== trace.result[s];
    // The traced array after the call: the changed slots hold their new values, every other
    // touched slot its value before the call.
    for (const slot of c.touched) {
      const i = slot - trace.base;
      const held = c.work[i];
      c.work[i] = c.original[i];
      c.original[i] = held;
    }
    for (let d = trace.start[s]; d < trace.start[s + 1]; ++d) {
      c.work[trace.slot[d] - trace.base] = trace.after[d];
    }
    for (const slot of c.touched) {
      const i = slot - trace.base;
      wrong = wrong || c.work[i] !== c.original[i];
    }
    for (let d = trace.start[s]; d < trace.start[s + 1]; ++d) {
      const i = trace.slot[d] - trace.base;
      wrong = wrong || c.stamp[i] !== s;
    }
    c.wrong[s] = wrong ? 1 : 0;
    if (wrong && c.firstWrong === 0) {
      c.firstWrong = s;
    }
  }
}

// The number of inner steps of call k.
function innerCount(k) {
  if (k < 1) {
    return 0;
  }
  countTo(k);
  return counted.comparisons[k] - counted.comparisons[k - 1] + counted.exchanges[k] -
         counted.exchanges[k - 1];
}

// The inner steps of one call, recorded from the array before it, and the array after the
// inner step shown (`view`, moved step by step).
const inner = {call: -1, steps: [], view: new Int32Array(n), at: 0};

// Records call k's inner steps from `before` (the array before the call) unless they are held.
function recordInner(k, before) {
  if (inner.call === k) {
    return;
  }
  inner.call = k;
  inner.steps = [];
  inner.view.set(before);
  let comparisons = 0;
  let exchanges = 0;
  const scratch = Int32Array.from(before);
  replay(k, scratch, (kind, x, y, facts) => {
    if (kind === COMPARE) {
      ++comparisons;
    } else {
      ++exchanges;
    }
    const b = trace.base;
    inner.steps.push({kind, x, y, vx: scratch[x - b], vy: scratch[y - b], comparisons, exchanges,
                      ...facts});
  });
  inner.at = 0;
}

// Moves inner.view to the array after inner step j of the recorded call (0: before it).
function innerMoveTo(j) {
  const b = trace.base;
  const swap = (s) => {
    if (s.kind === EXCHANGE) {
      const held = inner.view[s.x - b];
      inner.view[s.x - b] = inner.view[s.y - b];
      inner.view[s.y - b] = held;
    }
  };
  while (inner.at < j) {
    swap(inner.steps[inner.at++]);
  }
  while (inner.at > j) {
    swap(inner.steps[--inner.at]);
  }
}
