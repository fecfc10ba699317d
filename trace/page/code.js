// The routine beside the picture, as short C-like lines, and the sentence that says what the step
// shown did.
const CODE = heap ? [
  ["s-head", "sift_down(arr, k, m):"],
  ["s-init", "  left = 2k; right = 2k + 1; smallest = k;"],
  ["s-left", "  if (left <= m && arr[left] < arr[smallest])\n    smallest = left;"],
  ["s-right", "  if (right <= m && arr[right] < arr[smallest])\n    smallest = right;"],
  ["s-if", "  if (smallest != k) {"],
  ["s-exchange", "    exchange(arr[k], arr[smallest]);"],
  ["s-recurse", "    sift_down(arr, smallest, m);  }"],
  ["b-head", "build_heap(arr, n):"],
  ["b-sift", "  for (k = (n + 1) / 2; k >= 1; k--)\n    sift_down(arr, k, n);"],
  ["r-head", "swap_root(arr, slot):"],
  ["r-exchange", "  exchange(arr[1], arr[slot]);"],
  ["h-head", "heap_sort(arr, n):"],
  ["h-build", "  build_heap(arr, n);"],
  ["h-swap-n", "  swap_root(arr, n);"],
  ["h-for", "  for (m = n - 1; m >= 2; m--) {"],
  ["h-sift", "    sift_down(arr, 1, m);"],
  ["h-swap", "    swap_root(arr, m);  }"],
] : [
  ["q-head", "partition(arr, low, high):"],
  ["q-init", "  pivot = arr[high]; i = low - 1;"],
  ["q-for", "  for (j = low; j <= high - 1; j++)"],
  ["q-if", "    if (arr[j] <= pivot)"],
  ["q-exchange", "      { i = i + 1; exchange(arr[i], arr[j]); }"],
  ["q-last", "  exchange(arr[i + 1], arr[high]);"],
  ["q-return", "  return i + 1;"],
  ["k-head", "quick_sort(arr, low, high):"],
  ["k-if", "  if (low < high) {"],
  ["k-partition", "    p = partition(arr, low, high);"],
  ["k-left", "    quick_sort(arr, low, p - 1);"],
  ["k-right", "    quick_sort(arr, p + 1, high);  }"],
];

const codeList = document.getElementById("code");

// Writes the routine's lines into the code panel, once.
function writeCode() {
  const items = CODE.map(([id, text]) => {
    const item = document.createElement("li");
    item.dataset.line = id;
    item.textContent = text;
    return item;
  });
  codeList.replaceChildren(...items);
}

// The line of the code that position (k, j) stands at: the inner step's line, or the call's line
// in its caller; "" for the input.
function codeLine(k, j) {
  if (k === 0) {
    return "";
  }
  if (j > 0) {
    return inner.steps[j - 1].line;
  }
  const call = trace.call[k];
  if (call === PARTITION) {
    return "k-partition";
  }
  if (call === BUILD_HEAP) {
    return "h-build";
  }
  if (call === SWAP_ROOT) {
    return trace.first[k] === n ? "h-swap-n" : "h-swap";
  }
  return trace.second[k] === n ? "b-sift" : "h-sift";
}

// Marks the line of position (k, j) with aria-current="step".
function markCode(k, j) {
  const line = codeLine(k, j);
  for (const item of codeList.children) {
    if (item.dataset.line === line) {
      item.setAttribute("aria-current", "step");
    } else {
      item.removeAttribute("aria-current");
    }
  }
}

// "arr[s] = v".
function slotText(s, v) {
  return "arr[" + s + "] = " + v;
}

// What inner step s says, in slots and values.
function innerSentence(s) {
  if (s.line === "q-if") {
    return s.truth ?
        slotText(s.x, s.vx) + " <= pivot " + s.pivot + ": i = " + s.i +
            ", exchange arr[" + s.i + "] and arr[" + s.x + "] next" :
        slotText(s.x, s.vx) + " > pivot " + s.pivot + ": i stays " + s.i;
  }
  if (s.line === "q-exchange") {
    return s.x === s.y ?
        "exchange arr[" + s.x + "] with itself (i = j = " + s.x + "): " + s.vx + " stays" :
        "exchange arr[" + s.x + "] = " + s.vx + " and arr[" + s.y + "] = " + s.vy;
  }
  if (s.line === "q-last") {
    return "the pivot " + s.pivot + " goes to slot i + 1 = " + s.x + ": exchange arr[" + s.x +
           "] = " + s.vx + " and arr[" + s.y + "] = " + s.vy + "; partition returns " + s.x;
  }
  if (s.kind === COMPARE) {
    const smaller = s.truth ? " < " : " >= ";
    return "node " + s.node + ": " + s.side + " child " + slotText(s.x, s.vx) + smaller +
           slotText(s.y, s.vy) + ": smallest " + (s.truth ? "= " + s.x : "stays " + s.y);
  }
  if (s.line === "r-exchange") {
    return s.x === s.y ? "exchange arr[1] with itself" :
                         "exchange the root arr[1] = " + s.vx + " and arr[" + s.y + "] = " + s.vy +
                             ": " + s.vx + " joins the sorted tail";
  }
  return "exchange arr[" + s.x + "] = " + s.vx + " and arr[" + s.y + "] = " + s.vy +
         ": the descent goes on at node " + s.y;
}

// What call k did, in one sentence.
function callSentence(k) {
  const call = trace.call[k];
  const first = trace.first[k];
  const second = trace.second[k];
  const result = trace.result[k];
  const a = arr;
  if (call === PARTITION) {
    return "partition(arr, " + first + ", " + second + ") put the pivot " + a[at(result)] +
           " in slot " + result + ": " + (result - first) + " elements <= it on its left, " +
           (second - result) + " greater on its right";
  }
  if (call === BUILD_HEAP) {
    return "build_heap(arr, " + first + ") returns: arr[1.." + first + "] is a min-heap";
  }
  if (call === SWAP_ROOT) {
    return "swap_root(arr, " + first + ") exchanged arr[1] and arr[" + first + "]: " +
           slotText(first, a[at(first)]) + " is the smallest of the heap and joins the sorted tail";
  }
  return "sift_down(arr, " + first + ", " + second + "): the value " + a[at(result)] +
         " came to rest at node " + result;
}

// The sentence of position (k, j).
function sentence(k, j) {
  if (n === 0) {
    return "The length was rejected: nothing was sorted.";
  }
  if (k === 0) {
    return "The input, before the first call.";
  }
  if (counted.wrong[k]) {
    return "The replay of call " + k + " does not end in the traced array: its inner steps " +
           "cannot be shown.";
  }
  return j > 0 ? innerSentence(inner.steps[j - 1]) : callSentence(k);
}
