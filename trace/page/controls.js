// The line of facts under the caption.
function describe(mark, k) {
  const facts = document.getElementById("facts");
  if (n === 0) {
    facts.textContent = "The length was rejected: nothing was sorted.";
    return;
  }
  if (trace.whole && trace.error === null && trace.steps === 0) {
    facts.textContent = "A range of fewer than two elements makes no call.";
    return;
  }
  const parts = [];
  if (heap) {
    parts.push("heap arr[1.." + mark.m + "], <b>m = " + mark.m + "</b>");
    if (mark.m < n) {
      parts.push("sorted tail arr[" + (mark.m + 1) + ".." + n + "]");
    }
    if (mark.path.length > 0) {
      parts.push("the sift's path " + mark.path.join(" \u2192 "));
    }
  } else if (k > 0) {
    parts.push("range arr[" + mark.low + ".." + mark.high + "], <b>p = " + mark.pivot + "</b>");
  }
  if (k === 0) {
    parts.push("the input, before the first call");
  }
  facts.innerHTML = parts.join(" &middot; ");
}

const slider = document.getElementById("slider");
const position = document.getElementById("position");
const playButton = document.getElementById("play");
const speed = document.getElementById("speed");
let timer = null;
const PLAY_ICON = playButton.innerHTML;
const PAUSE_ICON = PLAY_ICON.replace(/d="[^"]*"/, 'd="M3 2h4v12H3zM9 2h4v12H9z"');

// The widths of the picture and of its bars, and the bars' height, in CSS pixels: measured once
// and on each resize, so that drawing a step never waits for the browser to lay the page out.
const sizes = {room: 0, bars: 0, height: 0};

// Sizes the bars and the values under them: a slot at most WIDEST_SLOT wide, centred.
function layOut() {
  sizes.room = document.getElementById("picture").clientWidth;
  sizes.bars = n === 0 ? sizes.room : Math.min(sizes.room, n * WIDEST_SLOT);
  sizes.height = canvas.clientHeight;
  canvas.style.width = sizes.bars + "px";
  slotList.style.width = sizes.bars + "px";
}

// Shows step k (clamped to the steps there are, which it reads first; Infinity is the last) and
// puts it into the address.
function show(k, fromAddress) {
  if (!loaded) {
    return;
  }
  const wanted = Number.isNaN(k) ? 0 : Math.max(0, k);
  readSteps(() => trace.steps >= wanted);
  moveTo(Math.min(trace.steps, wanted));
  const mark = marks(step);
  document.getElementById("caption").textContent = caption(step);
  describe(mark, step);
  drawTree(mark);
  drawBars(mark);
  writeSlots(mark);
  slider.value = String(step);
  position.textContent = "step " + step + " of " + trace.steps + (trace.whole ? "" : "\u2026");
  document.body.dataset.step = String(step);
  if (!fromAddress && location.hash !== "#step=" + step) {
    history.replaceState(null, "", "#step=" + step);
  }
}

// The step the address names, or 0.
function addressedStep() {
  const found = /^#step=(\d+)$/.exec(location.hash);
  return found ? Number(found[1]) : 0;
}

function pause() {
  if (timer !== null) {
    clearInterval(timer);
    timer = null;
  }
  playButton.innerHTML = PLAY_ICON;
  playButton.setAttribute("aria-label", "Play");
}

function play() {
  if (step >= trace.steps && trace.whole) {
    show(0);
  }
  pause();
  timer = setInterval(() => {
    if (step >= trace.steps && trace.whole) {
      pause();
    } else {
      show(step + 1);
    }
  }, 1000 / Number(speed.value));
  playButton.innerHTML = PAUSE_ICON;
  playButton.setAttribute("aria-label", "Pause");
}

function toggle() {
  if (timer === null) {
    play();
  } else {
    pause();
  }
}

document.getElementById("first").onclick = () => { pause(); show(0); };
document.getElementById("back").onclick = () => { pause(); show(step - 1); };
document.getElementById("forward").onclick = () => { pause(); show(step + 1); };
document.getElementById("last").onclick = () => { pause(); show(Infinity); };
playButton.onclick = toggle;
slider.oninput = () => { pause(); show(Number(slider.value)); };
speed.onchange = () => { if (timer !== null) { play(); } };
window.addEventListener("hashchange", () => show(addressedStep(), true));
window.addEventListener("resize", () => {
  layOut();
  show(step, true);
});
document.addEventListener("keydown", (event) => {
  // The speed's list keeps its keys, and Space on a button presses that button, as it does on
  // any page.
  const onButton = event.target instanceof HTMLButtonElement && event.key === " ";
  if (event.target instanceof HTMLSelectElement || onButton || event.altKey || event.ctrlKey ||
      event.metaKey) {
    return;
  }
  const keys = {
    ArrowLeft: () => { pause(); show(step - 1); },
    ArrowRight: () => { pause(); show(step + 1); },
    Home: () => { pause(); show(0); },
    End: () => { pause(); show(Infinity); },
    " ": toggle,
  };
  const action = keys[event.key];
  if (action) {
    event.preventDefault();
    action();
  }
});

// What the page says of the whole trace, and the slider's end, once it is read (or so far).
function describeTrace() {
  const more = trace.whole ? "" : "\u2026";
  document.getElementById("subtitle").textContent =
      n === 0 ? "" : n + " elements, " + trace.steps + more + " traced calls of " + program.routine;
  document.getElementById("result").textContent = trace.error || (n === 0 ? "" : program.result +
      (trace.whole ? joined(trace.output) : "(the steps are still being read)"));
  slider.max = String(trace.steps);
  position.textContent = "step " + step + " of " + trace.steps + more;
}

// Reads the rest of a long trace a slice at a time, so that the page stays responsive.
function readOn() {
  const until = performance.now() + READING_SLICE_MS;
  readSteps(() => performance.now() > until);
  describeTrace();
  if (!trace.whole) {
    setTimeout(readOn, 0);
  }
}

// A page whose input cannot be read says so in place of the sort, and names the program only when
// its data did.
function tellUnreadable() {
  const name = program === null ? "" : program.name;
  document.title = (name === "" ? "" : name + ": ") + trace.error;
  document.getElementById("program").textContent = name;
  document.getElementById("subtitle").textContent = trace.error;
  for (const id of ["dialogue", "controls", "caption", "facts", "picture", "legend"]) {
    document.getElementById(id).style.display = "none";
  }
}

layOut();
if (!loaded) {
  tellUnreadable();
} else {
  document.title = program.name + ": the steps of " + program.routine;
  document.getElementById("program").textContent = program.name;
  document.getElementById("input").textContent = n === 0 ? ILLEGAL : program.input + joined(arr);
  document.getElementById("legend-done").textContent =
      heap ? "the sorted tail" : "in its final slot";
  document.getElementById("legend-frame").hidden = heap;
  document.getElementById("legend-pivot").hidden = heap;
  document.getElementById("legend-path").hidden = !heap;
  // A rejected length leaves nothing to draw.
  document.getElementById("picture").hidden = n === 0;
  document.getElementById("legend").style.display = n === 0 ? "none" : "";
  // The steps up to the one asked for, and as many more as a short first slice reads: all of them,
  // unless the trace is long.
  const firstSlice = performance.now() + READING_SLICE_MS;
  readSteps(() => trace.steps >= addressedStep() && performance.now() > firstSlice);
  describeTrace();
  show(addressedStep(), true);
  document.body.dataset.readyMs = String(Math.round(performance.now()));
  if (!trace.whole) {
    setTimeout(readOn, 0);
  }
}
