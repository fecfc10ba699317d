// Rings a node's circle in its mark's colour, or in ink while it is the lit slot.
function ringNode(circle, node) {
  circle.setAttribute("stroke", node === lit ? COLOURS.ink : circle.dataset.ring);
  circle.setAttribute("stroke-width", node === lit ? "3" : circle.dataset.width);
}

// Moves the light among the tree's nodes drawn, keeping them (and the focus on one).
function lightTree() {
  for (const group of tree.querySelectorAll("g")) {
    ringNode(group.querySelector("circle"), Number(group.dataset.node));
  }
}

// The tree's levels: the levels of arr[1..n], at most those of TREE_NODES nodes. Its height is
// kept for the whole run, so that the bars below it never move.
function treeLevels() {
  return heap && n > 0 ? Math.floor(Math.log2(Math.min(n, TREE_NODES))) + 1 : 0;
}

// Draws arr[1..n] as a binary tree, the heap arr[1..m] in colour and the sorted tail greyed, while
// the heap has at most TREE_NODES nodes (its first TREE_NODES nodes of a longer array).
function drawTree(mark) {
  if (!heap || n === 0) {
    tree.style.display = "none";
    return;
  }
  tree.style.display = "block";
  const levels = treeLevels();
  const width = sizes.tree;
  const rowHeight = sizes.row;
  const height = levels * rowHeight + 8;
  tree.setAttribute("width", String(width));
  tree.setAttribute("viewBox", "0 0 " + width + " " + height);
  tree.setAttribute("height", String(height));
  if (mark.m > TREE_NODES) {
    const note = document.createElementNS(SVG, "text");
    note.setAttribute("x", String(width / 2));
    note.setAttribute("y", String(height / 2));
    note.setAttribute("text-anchor", "middle");
    note.setAttribute("fill", COLOURS.muted);
    note.textContent = "The tree is drawn once the heap has at most " + TREE_NODES + " nodes.";
    tree.replaceChildren(note);
    return;
  }
  const nodes = Math.min(n, TREE_NODES);
  const place = (node) => {
    const level = Math.floor(Math.log2(node));
    const across = node - 2 ** level;
    return [((across + 0.5) * width) / 2 ** level, rowHeight / 2 + 2 + level * rowHeight];
  };
  const onPath = new Set(mark.path);
  const compared = new Set(mark.compared);
  const same = new Set(mark.same);
  const parts = [];
  for (let node = 2; node <= nodes; ++node) {
    const [x1, y1] = place(Math.floor(node / 2));
    const [x2, y2] = place(node);
    const line = document.createElementNS(SVG, "line");
    const both = onPath.has(node) && onPath.has(Math.floor(node / 2));
    line.setAttribute("x1", x1);
    line.setAttribute("y1", y1);
    line.setAttribute("x2", x2);
    line.setAttribute("y2", y2);
    line.setAttribute("stroke", both ? COLOURS.path : COLOURS.edge);
    if (!both && finished(mark, node)) {
      line.setAttribute("stroke-dasharray", "3 3");
    }
    line.setAttribute("stroke-width", both ? 4 : 1.5);
    parts.push(line);
  }
  const deepest = 2 ** (levels - 1);
  const radius = Math.max(4, Math.min(rowHeight / 2 - 4, 17, width / deepest / 2 - 2));
  // Values while a node holds a few characters; slot numbers while the gap between the deepest
  // nodes holds three digits.
  const showValues = radius >= 11;
  const showNumbers = showValues && width / deepest >= 2 * radius + 22;
  const font = radius >= 13 ? 12 : 10;
  for (let node = 1; node <= nodes; ++node) {
    const [cx, cy] = place(node);
    const value = view[node - 1];
    const group = document.createElementNS(SVG, "g");
    group.dataset.node = String(node);
    group.dataset.slot = String(node);
    group.dataset.value = String(value);
    group.setAttribute("tabindex", "0");
    group.setAttribute("role", "img");
    group.setAttribute("aria-label", "node " + node + ": arr[" + node + "] = " + value);
    const circle = document.createElementNS(SVG, "circle");
    circle.setAttribute("cx", cx);
    circle.setAttribute("cy", cy);
    circle.setAttribute("r", radius);
    const tail = finished(mark, node);
    // A node of the sorted tail is drawn hollow, in grey, with dark text.
    const hollow = tail && !mark.changed[node - 1];
    circle.setAttribute("fill", mark.changed[node - 1] ? COLOURS.changed :
                                hollow ? "white" : COLOURS.bar);
    const ring = compared.has(node) ? COLOURS.compare : same.has(node) ? COLOURS.changed :
                 onPath.has(node) ? COLOURS.path : hollow ? COLOURS.done : "white";
    circle.dataset.ring = ring;
    circle.dataset.width = ring === "white" ? "1" : hollow && ring === COLOURS.done ? "2" : "3";
    ringNode(circle, node);
    group.appendChild(circle);
    const title = document.createElementNS(SVG, "title");
    title.textContent = "arr[" + node + "] = " + value;
    group.appendChild(title);
    if (showValues) {
      const label = document.createElementNS(SVG, "text");
      label.setAttribute("x", cx);
      label.setAttribute("y", cy + font / 3);
      label.setAttribute("text-anchor", "middle");
      label.setAttribute("fill", hollow ? COLOURS.muted : "white");
      label.setAttribute("font-size", String(font));
      label.setAttribute("font-family", "ui-monospace, DejaVu Sans Mono, monospace");
      label.textContent = fitted(value, 2 * radius - 3, font);
      group.appendChild(label);
    }
    if (showNumbers) {
      // The node's slot number, above it to the left, or to the right where the left has no
      // room.
      const number = document.createElementNS(SVG, "text");
      const left = cx - radius - 1 - 6 * String(node).length >= 0;
      number.setAttribute("x", left ? cx - radius - 1 : cx + radius + 1);
      number.setAttribute("y", cy - radius + 3);
      number.setAttribute("text-anchor", left ? "end" : "start");
      number.setAttribute("fill", COLOURS.muted);
      number.setAttribute("font-size", "10");
      number.setAttribute("font-family", "ui-monospace, DejaVu Sans Mono, monospace");
      number.textContent = String(node);
      group.appendChild(number);
    }
    parts.push(group);
  }
  tree.replaceChildren(...parts);
}
