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
