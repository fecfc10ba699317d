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
