const canvas = document.getElementById("bars");
const tree = document.getElementById("tree");
const slotList = document.getElementById("slots");
const indexList = document.getElementById("indices");
const arrayList = document.getElementById("array");
const SVG = "http://www.w3.org/2000/svg";
// The strip under the bars: the pivot's and the sift's marks, then the names i, j and k.
const UNDER_BARS = 30;
// Below this width in CSS pixels a slot gets neither value nor number under its bar: two digits
// and an ellipsis at 10 pixels a character, so that a phone still shows a dozen slots' numbers.
const SLOT_ROOM = 22;
// The slot under the pointer or with the focus, lit in the bars, the tree and the values; -1 none.
let lit = -1;

// Whether slot s is set apart as finished at the marks given.
function finished(mark, s) {
  return mark.last || (heap ? s > mark.m : mark.done(s));
}

// Draws the bars of view: one a slot while they are at least a pixel wide, else one a pixel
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
  const bottom = height - UNDER_BARS;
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
    g.fillRect(x(mark.low), 0, (mark.high - mark.low + 1) * slotWidth, bottom + 2);
    g.strokeStyle = COLOURS["frame-line"];
    g.lineWidth = 2;
    g.strokeRect(x(mark.low) + 1, 1, (mark.high - mark.low + 1) * slotWidth - 2, bottom);
  }
  // The sorted tail, set apart by a rule before it.
  if (heap && mark.m < n) {
    g.fillStyle = COLOURS.muted;
    g.fillRect(Math.max(0, x(mark.m + 1) - 1), 0, 2, bottom + 2);
  }
  const gap = columnWidth >= 4 ? 1 : 0;
  for (let column = 0; column < columns; ++column) {
    const from = Math.floor((column * n) / columns);
    const to = Math.floor(((column + 1) * n) / columns);
    let low = view[from];
    let high = view[from];
    let anyChanged = false;
    let allDone = true;
    for (let i = from; i < to; ++i) {
      low = Math.min(low, view[i]);
      high = Math.max(high, view[i]);
      anyChanged = anyChanged || mark.changed[i] === 1;
      allDone = allDone && finished(mark, i + trace.base);
    }
    g.fillStyle = anyChanged ? COLOURS.changed : allDone ? COLOURS.done : COLOURS.bar;
    const left = column * columnWidth + gap / 2;
    const w = Math.max(1, columnWidth - gap);
    // A changed slot holding 0 keeps a visible bar.
    const least = anyChanged ? 4 : 1;
    const a = Math.min(y(high), axis);
    const b = Math.max(y(low), axis);
    const tall = Math.max(least, b - a);
    g.fillRect(left, b - a >= least ? a : axis - tall / 2, w, tall);
  }
  g.fillStyle = COLOURS.muted;
  g.fillRect(0, Math.round(axis), width, 1);
  // Slots exchanged with an equal value, the slots compared and the lit slot, framed.
  const frame = (slot, colour, thick) => {
    g.strokeStyle = colour;
    g.lineWidth = thick;
    g.strokeRect(x(slot) + thick / 2, top - 4 + thick / 2, Math.max(2, slotWidth - thick),
                 bottom - top + 6 - thick);
  };
  for (const slot of mark.same) {
    frame(slot, COLOURS.changed, 3);
  }
  for (const slot of mark.compared) {
    frame(slot, COLOURS.compare, 3);
  }
  if (lit >= 0) {
    frame(lit, COLOURS.ink, 2);
  }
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
  // The names the routine gives to slots: i and j of partition, the node k a sift has reached.
  g.font = "bold 12px ui-monospace, DejaVu Sans Mono, monospace";
  g.textAlign = "center";
  g.fillStyle = COLOURS.ink;
  const names = [];
  if (mark.i !== null) {
    names.push([mark.i, "i"]);
  }
  if (mark.j !== null) {
    names.push([mark.j, mark.j === mark.i ? "i=j" : "j"]);
  }
  if (mark.node >= 1) {
    names.push([mark.node, "k"]);
  }
  for (const [slot, name] of names) {
    if (name === "i" && mark.j === mark.i) {
      continue;
    }
    g.fillText(name, Math.max(8, Math.min(width - 8, x(slot) + slotWidth / 2)), bottom + 25);
  }
}

// The text of a value that fits in `room` CSS pixels at `font` pixels a character: cut with an
// ellipsis when it does not.
function fitted(value, room, font) {
  const text = String(value);
  const most = Math.max(1, Math.floor(room / (font * 0.62)));
  return text.length <= most ? text : text.slice(0, Math.max(1, most - 1)) + "\u2026";
}

// Writes each slot's value and number under its bar while they fit (the value's text and
// data-value), and the whole array as arr[k] = v items for assistive technology.
function writeSlots(mark) {
  writeArray();
  const fit = n > 0 && sizes.bars / n >= SLOT_ROOM;
  if (!fit) {
    slotList.replaceChildren();
    indexList.replaceChildren();
    return;
  }
  if (slotList.children.length !== n) {
    const items = [];
    const numbers = [];
    for (let i = 0; i < n; ++i) {
      const item = document.createElement("li");
      item.dataset.slot = String(i + trace.base);
      items.push(item);
      const number = document.createElement("li");
      number.dataset.slot = String(i + trace.base);
      number.textContent = String(i + trace.base);
      numbers.push(number);
    }
    slotList.replaceChildren(...items);
    indexList.replaceChildren(...numbers);
  }
  const room = sizes.bars / n - 4;
  for (let i = 0; i < n; ++i) {
    const item = slotList.children[i];
    const whole = String(view[i]);
    item.textContent = fitted(whole, room, sizes.valueFont);
    item.dataset.value = whole;
    item.className = (mark.changed[i] ? "changed" : "") + (i + trace.base === lit ? " lit" : "");
    item.title = "arr[" + (i + trace.base) + "] = " + whole;
  }
}

// Keeps the hidden list of arr[k] = v items equal to view, for up to ARRAY_ITEMS elements.
function writeArray() {
  if (n > ARRAY_ITEMS) {
    return;
  }
  if (arrayList.children.length !== n) {
    const items = [];
    for (let i = 0; i < n; ++i) {
      items.push(document.createElement("li"));
    }
    arrayList.replaceChildren(...items);
  }
  for (let i = 0; i < n; ++i) {
    const text = "arr[" + (i + trace.base) + "] = " + view[i];
    const item = arrayList.children[i];
    if (item.textContent !== text) {
      item.textContent = text;
    }
  }
}
