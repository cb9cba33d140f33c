// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The page's script: the main window's behaviour in a browser.
//
// Every key, click, focus change and paste of a masked entry field goes to
// that field's model in the compiled core, and the field then shows what the
// model holds; Update hands the mode, Auto Copy and the answer box's text to
// the core's Update command and applies what the command did. The script
// itself decides no rule of the fields or the reckoning: it only moves the
// focus as the window does, shows the error and about boxes, and carries
// batch files to and from a worker.
"use strict";
(() => {
  const $ = (id) => document.getElementById(id);

  // The core's numbers (web/page_core.cpp, web/page_fields.h).
  const OUTCOME = { handled: 0, beep: 1, passOn: 2, error: 3, copy: 4, paste: 5 };
  // The keys of a field other than characters (form/mask_model.h, Key), by
  // the browser's names.
  const KEY = {
    ArrowLeft: 0, ArrowRight: 1, ArrowUp: 2, ArrowDown: 3, Home: 4, End: 5,
    Insert: 6, Delete: 7, Backspace: 8, Escape: 9, Enter: 10, Tab: 11,
  };
  // The keys between controls (form/form.h, WindowKey) and their routes.
  const WINDOW_KEY = { tab: 0, backtab: 1, enter: 2, altU: 3, ArrowLeft: 4, ArrowRight: 5, ArrowUp: 6, ArrowDown: 7, Escape: 8 };
  const ACTION = { none: 0, focus: 1, update: 2, about: 3, close: 4 };
  const REASON = { tab: 0, backtab: 1, other: 2, mouse: 3, restored: 4 };
  const FOCUS_BY = [REASON.tab, REASON.backtab, REASON.tab];
  const VALIDATE_FIRST = 64;
  // The modifiers held, as the core takes them.
  const modsOf = (e) => (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey || e.metaKey ? 4 : 0);
  const DONE = { set: 1, selected: 2, copied: 4, failed: 8 };
  const FIELD_IDS = ["Birth", "Event", "Years", "Months", "Days"];

  let core = null;
  let regionalKeys = ["", ""];

  const utf8 = (text) => {
    const size = core.lengthBytesUTF8(text) + 1;
    const at = core._malloc(size);
    core.stringToUTF8(text, at, size);
    return at;
  };
  const withUtf8 = (text, use) => {
    const at = utf8(text);
    try {
      return use(at);
    } finally {
      core._free(at);
    }
  };
  const coreText = (at) => core.UTF8ToString(at);
  const coreMessage = () => coreText(core._orvane_message());

  // ---------------------------------------------------------------------
  // The beep of a rejected key: a short tone, made here, nothing fetched.
  let audio = null;
  function beep() {
    // At most one beep in 100 ms, however many keys are rejected.
    if (core._orvane_beep_due(performance.now()) !== 1) return;
    try {
      audio ??= new AudioContext();
      const tone = audio.createOscillator();
      const gain = audio.createGain();
      tone.frequency.value = 880;
      gain.gain.value = 0.05;
      tone.connect(gain).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.08);
    } catch {
      // No sound on this browser: the field simply does not change.
    }
  }

  // ---------------------------------------------------------------------
  // Focus: the reason of a focus change that the page makes itself.
  let nextReason = null;
  function focusWith(element, reason) {
    nextReason = reason;
    try {
      element.focus();
    } finally {
      nextReason = null;
    }
  }

  // ---------------------------------------------------------------------
  // The masked entry fields.
  class MaskedField {
    constructor(index, element) {
      this.index = index;
      this.element = element;
      this.pressCell = 0;
      this.dragging = false;
      this.pasteKey = false;
      this.composing = false;
      element.addEventListener("keydown", (e) => this.keydown(e));
      element.addEventListener("beforeinput", (e) => this.beforeinput(e));
      element.addEventListener("compositionstart", () => (this.composing = true));
      element.addEventListener("compositionend", (e) => this.compositionend(e));
      element.addEventListener("paste", (e) => this.paste(e));
      element.addEventListener("copy", (e) => this.copy(e));
      element.addEventListener("cut", (e) => e.preventDefault());
      element.addEventListener("focus", () => this.focused());
      element.addEventListener("mousedown", (e) => this.mousedown(e));
      element.addEventListener("dblclick", (e) => e.preventDefault());
      element.addEventListener("contextmenu", (e) => e.preventDefault());
      for (const type of ["dragstart", "dragover"]) element.addEventListener(type, (e) => e.preventDefault());
      element.addEventListener("select", () => {
        if (!this.composing) this.show();
      });
    }

    changed() {
      return core._orvane_field_changed(this.index) === 1;
    }
    text() {
      return coreText(core._orvane_field_text(this.index));
    }
    setStartText(text) {
      withUtf8(text, (at) => core._orvane_field_set_text(this.index, at));
      this.show();
    }

    // Shows the model: its cells, and its highlight as the selection (the
    // caret cell is a selection of one character).
    show() {
      const shown = coreText(core._orvane_field_display(this.index));
      const e = this.element;
      if (e.value !== shown) e.value = shown;
      const anchor = core._orvane_field_anchor(this.index);
      const cursor = core._orvane_field_cursor(this.index);
      const [start, end] = anchor <= cursor ? [anchor, cursor] : [cursor, anchor];
      const direction = cursor < anchor ? "backward" : "forward";
      if (e.selectionStart !== start || e.selectionEnd !== end || e.selectionDirection !== direction)
        e.setSelectionRange(start, end, direction);
    }

    // Shows what became of a key; tells whether the field used it.
    finish(outcome) {
      if (outcome === OUTCOME.beep) beep();
      this.show();
      if (outcome === OUTCOME.error) {
        beep();
        showError(coreMessage(), this.element, REASON.restored);
      }
      return outcome !== OUTCOME.passOn;
    }

    // Validation before the focus leaves: whether the focus may go.
    mayLeave() {
      if (core._orvane_field_validate(this.index) === 1) return true;
      this.finish(OUTCOME.error);
      return false;
    }

    // A key goes to the field's model with its modifiers; what the model does
    // not use goes on to the window.
    keydown(e) {
      if (e.isComposing) return;
      const mods = modsOf(e);
      let outcome;
      if (Object.hasOwn(KEY, e.key)) {
        outcome = core._orvane_field_press(this.index, KEY[e.key], mods);
      } else {
        // With Ctrl held a letter key is its letter, whatever the layout
        // gives as its key.
        const chars = e.ctrlKey && /^Key[A-Z]$/.test(e.code) && !/^[a-z]$/i.test(e.key) ? [e.code[3]] : [...e.key];
        if (chars.length !== 1) return; // no character: F-keys, "Unidentified"
        outcome = core._orvane_field_type(this.index, chars[0].codePointAt(0), mods);
      }
      if (outcome === OUTCOME.passOn) return;
      if (outcome === OUTCOME.copy || outcome === OUTCOME.paste) {
        // Through the browser's own copy and paste events.
        this.pasteKey = outcome === OUTCOME.paste;
        return;
      }
      e.preventDefault();
      this.finish(outcome);
    }

    // Input that came without a key the page could read (a virtual keyboard,
    // an input method): each character typed, deletions as their keys; the
    // browser itself never edits the field.
    beforeinput(e) {
      // An input method's composition runs undisturbed; what it gives at its
      // end is typed then (compositionend).
      if (e.isComposing || e.inputType === "insertCompositionText") return;
      e.preventDefault();
      if (e.inputType === "insertText" && e.data) {
        for (const c of e.data) this.finish(core._orvane_field_type(this.index, c.codePointAt(0), 0));
      } else if (e.inputType === "deleteContentBackward") {
        this.finish(core._orvane_field_press(this.index, KEY.Backspace, 0));
      } else if (e.inputType === "deleteContentForward") {
        this.finish(core._orvane_field_press(this.index, KEY.Delete, 0));
      } else {
        this.show();
      }
    }

    // The characters an input method composed, typed one by one into the
    // cells the field showed before the composition.
    compositionend(e) {
      this.composing = false;
      this.show();
      for (const c of e.data ?? "") this.finish(core._orvane_field_type(this.index, c.codePointAt(0), 0));
      this.show();
    }

    paste(e) {
      e.preventDefault();
      // Only Shift+Insert pastes: not a middle click, not a menu.
      if (!this.pasteKey) return;
      this.pasteKey = false;
      const text = e.clipboardData ? e.clipboardData.getData("text/plain") : "";
      const at = core._malloc(Math.max(2, text.length * 2));
      try {
        const units = new Uint16Array(core.HEAPU8.buffer, at, text.length);
        for (let i = 0; i < text.length; ++i) units[i] = text.charCodeAt(i);
        this.finish(core._orvane_field_paste(this.index, at, text.length));
      } finally {
        core._free(at);
      }
    }

    // Ctrl+Insert: the highlighted cells as shown; nothing at the end position.
    copy(e) {
      e.preventDefault();
      const copied = coreText(core._orvane_field_copy_text(this.index));
      if (copied) e.clipboardData.setData("text/plain", copied);
    }

    focused() {
      const reason = nextReason ?? REASON.other;
      core._orvane_field_focus(this.index, reason);
      this.show();
    }

    // The position between cells nearest to a point of the field.
    cellAt(e) {
      const style = getComputedStyle(this.element);
      const rect = this.element.getBoundingClientRect();
      const x =
        e.clientX - rect.left - parseFloat(style.borderLeftWidth) - parseFloat(style.paddingLeft) + this.element.scrollLeft;
      const size = core._orvane_field_size(this.index);
      const width = charWidth(style);
      return Math.max(0, Math.min(size, Math.round(x / width)));
    }

    mousedown(e) {
      e.preventDefault(); // the model places the caret, not the browser
      if (e.button !== 0) return;
      if (document.activeElement !== this.element) focusWith(this.element, REASON.mouse);
      if (document.activeElement !== this.element) return;
      this.pressCell = this.cellAt(e);
      core._orvane_field_click(this.index, this.pressCell);
      this.dragging = true;
      this.show();
    }

    drag(e) {
      if (!this.dragging) return;
      if (!(e.buttons & 1)) {
        this.dragging = false;
        return;
      }
      core._orvane_field_select(this.index, this.pressCell, this.cellAt(e));
      this.show();
    }
  }

  const widths = new Map();
  function charWidth(style) {
    const font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    if (!widths.has(font)) {
      const context = document.createElement("canvas").getContext("2d");
      context.font = font;
      widths.set(font, context.measureText("0000000000").width / 10 || 1);
    }
    return widths.get(font);
  }

  let fields = [];
  const fieldOf = (element) => fields.find((f) => f.element === element) ?? null;

  // ---------------------------------------------------------------------
  // The window's controls in the form's tab order (the page has no Close
  // button), then the page's own; the form routes the keys between them.
  const tabOrder = () =>
    ["Birth", "Event", "Years", "Months", "Days", "BitBtn1", "RBage", "RbBirth", "RBEvent", "AutoCopy", "Answer", "Button1",
     null, "BatchOrder", "BatchInput"].map((id) => (id ? $(id) : null))
      .concat([...$("BatchColumns").querySelectorAll("select, button")], [$("BatchResult")],
              [...document.querySelectorAll("#Tree [data-tab-stop]")]);
  const windowControl = (element) => element && $("OrvaneFm").contains(element);
  const focusable = (element) => !!element && !element.hidden && !element.disabled && element.getClientRects().length > 0;

  // The route of a window key from `from` (a packed form::Route).
  function route(from, key, modified) {
    const order = tabOrder();
    let present = 0;
    order.forEach((element, i) => {
      if (focusable(element)) present |= 1 << i;
    });
    return core._orvane_route(from ? order.indexOf(from) : -1, key, modified ? 1 : 0, checkedMode(), present, order.length);
  }

  // Follows a route from the control `from`: a move of the focus away from a
  // field validates it first, and stays when that fails.
  function follow(packed, from) {
    switch (packed & 15) {
      case ACTION.focus: {
        const field = fieldOf(from);
        if (packed & VALIDATE_FIRST && field && !field.mayLeave()) return;
        focusWith(tabOrder()[packed >> 8], FOCUS_BY[(packed >> 4) & 3]);
        return;
      }
      case ACTION.update:
        BitBtn1Click();
        return;
      case ACTION.about:
        Button1Click();
        return;
      default:
    }
  }

  function checkedMode() {
    if ($("RBage").checked) return 1;
    if ($("RbBirth").checked) return 2;
    if ($("RBEvent").checked) return 3;
    return 0;
  }

  // Update: the core's command on the page's fields.
  function BitBtn1Click() {
    // Pressed while a changed field keeps the focus (Alt+U): the form has
    // that field validated first, as leaving it would validate it.
    const focusedField = fieldOf(document.activeElement);
    if (route(document.activeElement, WINDOW_KEY.altU, false) & VALIDATE_FIRST && focusedField && !focusedField.mayLeave()) return;
    const answer = $("Answer");
    const done = core._orvane_update(checkedMode(), $("AutoCopy").checked ? 1 : 0);
    if (done & DONE.failed) {
      showError(coreMessage(), document.activeElement, REASON.other);
      return;
    }
    if (done & DONE.set) {
      const text = coreText(core._orvane_answer());
      if (answer.value !== text) answer.value = text;
      say(text);
    }
    if (done & DONE.selected) answer.select();
    if (done & DONE.copied) copyAnswer(answer.value.substring(answer.selectionStart, answer.selectionEnd));
  }

  // The answer told by the polite live region; the same answer again is
  // told again.
  function say(text) {
    const said = $("AnswerSaid");
    said.textContent = said.textContent === text ? `${text}\u00a0` : text;
  }

  function copyAnswer(text) {
    if (!text) return; // an empty selection copies nothing
    const note = $("PageMessage");
    note.textContent = "";
    if (!navigator.clipboard) {
      note.textContent = "This browser gives the page no clipboard: the answer was not copied.";
      return;
    }
    navigator.clipboard.writeText(text).catch((error) => {
      note.textContent = `The answer could not be copied to the clipboard: ${error.message}`;
    });
  }

  // ---------------------------------------------------------------------
  // The error box: modal, its message with a full stop, OK gives the focus
  // back.
  let errorReturn = null;
  function showError(message, returnTo, reason) {
    const box = $("ErrorBox");
    if (box.open) return;
    $("ErrorText").textContent = message;
    errorReturn = { element: returnTo, reason };
    box.showModal();
    $("ErrorOK").focus();
  }

  // Closing gives the focus back, for the reason given when the box was
  // shown: the browser's own return of the focus happens within `close`.
  function closeError() {
    const box = $("ErrorBox");
    const back = errorReturn;
    errorReturn = null;
    nextReason = back ? back.reason : REASON.other;
    try {
      box.close();
    } finally {
      nextReason = null;
    }
    if (back && back.element && focusable(back.element) && document.activeElement !== back.element)
      focusWith(back.element, back.reason);
  }

  // ---------------------------------------------------------------------
  // The about box: beside the window, not modal; its button hides it.
  // The control of the main window that last had the focus gets it back when
  // the window becomes active again.
  let lastWindowFocus = null;
  function Button1Click() {
    const box = $("AboutBox");
    if (!box.open) box.show();
    box.classList.remove("behind");
    $("OKButton").focus();
  }
  function OKButtonClick() {
    const box = $("AboutBox");
    if (!box.open) return;
    const wasActive = box.contains(document.activeElement);
    box.close();
    if (wasActive) focusWith(lastWindowFocus && focusable(lastWindowFocus) ? lastWindowFocus : $("Birth"), REASON.other);
  }

  // The box is moved by its caption; it shows first in the middle of the
  // browser's window and afterwards where it was left.
  function setUpAboutMoving() {
    const box = $("AboutBox");
    const caption = $("AboutCaption");
    let grab = null;
    caption.addEventListener("pointerdown", (e) => {
      if (e.button !== 0) return;
      const r = box.getBoundingClientRect();
      grab = { dx: e.clientX - r.left, dy: e.clientY - r.top };
      caption.setPointerCapture(e.pointerId);
      e.preventDefault();
    });
    caption.addEventListener("pointermove", (e) => {
      if (!grab) return;
      const left = Math.max(0, Math.min(window.innerWidth - 40, e.clientX - grab.dx));
      const top = Math.max(0, Math.min(window.innerHeight - 20, e.clientY - grab.dy));
      box.style.inset = "auto";
      box.style.margin = "0";
      box.style.left = `${left}px`;
      box.style.top = `${top}px`;
    });
    const release = () => (grab = null);
    caption.addEventListener("pointerup", release);
    caption.addEventListener("pointercancel", release);
  }

  function drawAcorn() {
    const [width, height, pixels] = $("orvane-acorn").textContent.trim().split(" ");
    const bytes = Uint8ClampedArray.from(atob(pixels), (c) => c.charCodeAt(0));
    const canvas = $("ProgramIcon");
    canvas.getContext("2d").putImageData(new ImageData(bytes, Number(width), Number(height)), 0, 0);
  }

  // ---------------------------------------------------------------------
  // Keys and clicks of the window as a whole.
  let swallowClick = false;

  function onKeydown(e) {
    // The error box's own keys (OK by Enter or Space, Escape); a key that a
    // field used.
    if ($("ErrorBox").open || e.defaultPrevented) return;
    const target = document.activeElement;
    const about = $("AboutBox");
    if (about.open && about.contains(target)) {
      // The box's only tab stop is its button; Escape does nothing.
      if (e.key === "Tab") {
        e.preventDefault();
        $("OKButton").focus();
      }
      return;
    }
    const modified = e.shiftKey || e.ctrlKey || e.altKey || e.metaKey;
    let key = null;
    if (e.key === "Tab" && !e.ctrlKey && !e.altKey && !e.metaKey) key = e.shiftKey ? WINDOW_KEY.backtab : WINDOW_KEY.tab;
    else if (e.altKey && !e.ctrlKey && !e.metaKey && (e.code === "KeyU" || e.key === "u" || e.key === "U")) key = WINDOW_KEY.altU;
    else if (e.key === "Enter" && !e.isComposing) key = WINDOW_KEY.enter;
    else if (Object.hasOwn(WINDOW_KEY, e.key)) key = WINDOW_KEY[e.key];
    if (key === null) return;
    const inOrder = tabOrder().includes(target);
    const tab = key === WINDOW_KEY.tab || key === WINDOW_KEY.backtab;
    // Other controls of the page keep their keys, but for Tab and Alt+U.
    if (!inOrder && target !== document.body && target !== null && !tab && key !== WINDOW_KEY.altU) return;
    const packed = route(inOrder ? target : null, key, modified);
    if ((packed & 15) === ACTION.none) {
      // Tab stays with the page; Enter on the window's controls presses
      // nothing; the arrows are the control's own.
      if (tab || (key === WINDOW_KEY.enter && windowControl(target))) e.preventDefault();
      return;
    }
    e.preventDefault();
    follow(packed, target);
  }

  // A press that would move the focus from a changed field to another
  // control validates the field first; when that fails the focus stays and
  // the control is not clicked. A press on a label or the window's
  // background moves no focus.
  function onMousedown(e) {
    swallowClick = false;
    const error = $("ErrorBox");
    if (error.open) {
      // Outside the box's button a press does nothing: the focus stays on OK.
      if (!e.target.closest("#ErrorOK")) e.preventDefault();
      return;
    }
    const about = $("AboutBox");
    if (about.open && about.contains(e.target)) {
      about.classList.remove("behind");
      if (!e.target.closest("button")) {
        e.preventDefault();
        $("OKButton").focus();
      }
      return;
    }
    if (about.open && windowControl(e.target)) about.classList.add("behind");
    const control = e.target.closest("input, button, a[href], label.choice, label[for]");
    if (!control) {
      if (windowControl(e.target)) e.preventDefault();
      return;
    }
    const target =
      control.tagName === "LABEL" ? (control.control ?? control.querySelector("input")) : control;
    const field = fieldOf(document.activeElement);
    if (!field || target === field.element || !field.changed()) return;
    if (!field.mayLeave()) {
      e.preventDefault();
      e.stopPropagation();
      swallowClick = true;
    }
  }

  function onClick(e) {
    if (swallowClick && !$("ErrorBox").contains(e.target)) {
      e.preventDefault();
      e.stopPropagation();
    }
    swallowClick = false;
  }

  // The answer box selects its whole text when it receives the focus other
  // than by a click.
  let pointerFocus = false;
  function answerFocused() {
    if (!pointerFocus) $("Answer").select();
  }

  // ---------------------------------------------------------------------
  // Many rows at once: a batch in workers of its own, which read the file in
  // slices and hand back the result as a Blob of parts. A large file is cut
  // into pieces that several workers share, each taking the next piece once
  // it is free (batch_worker.js tells how the pieces are cut); their results
  // are put together in order here.
  const kPieceBytes = 4 << 20; // a file has a worker for each this much of it
  const kMostPieceBytes = 32 << 20; // and pieces of this much at most
  const kMostWorkers = Math.max(1, Math.min(8, (navigator.hardwareConcurrency || 2) - 1));
  let pieceBytes = kPieceBytes;
  let mostPieceBytes = kMostPieceBytes;

  // The pieces of a file of `size` bytes, and the workers that take them.
  function sharing(size) {
    const workerCount = Math.max(1, Math.min(kMostWorkers, Math.floor(size / pieceBytes)));
    if (workerCount === 1) return [1, 1];
    return [Math.max(workerCount, Math.ceil(size / mostPieceBytes)), workerCount];
  }
  let workers = [];
  let batchFile = null; // the file being reckoned, while a batch runs
  let batchRuns = 0;
  let batchColumns = new Map(); // the columns chosen for it: field number to header
  let resultUrl = null;

  function batchWorker(k) {
    if (!workers[k]) {
      const source = `${$("orvane-core").textContent}\n${$("orvane-batch-worker").textContent}`;
      const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
      workers[k] = new Worker(url);
      workers[k].addEventListener("message", () => URL.revokeObjectURL(url), { once: true });
    }
    return workers[k];
  }

  // After a failure the workers are given up; the next batch starts fresh
  // ones.
  function dropWorkers() {
    for (const w of workers) w?.terminate();
    workers = [];
  }

  function resultName(name) {
    const dot = name.lastIndexOf(".");
    const [stem, extension] = dot > 0 ? [name.slice(0, dot), name.slice(dot)] : [name, ".csv"];
    return `${stem}-answers${extension}`;
  }

  function withdrawResult() {
    const link = $("BatchResult");
    link.hidden = true;
    link.removeAttribute("href");
    link.removeAttribute("download");
    if (resultUrl) URL.revokeObjectURL(resultUrl);
    resultUrl = null;
  }

  function offerResult(file, blob) {
    const name = resultName(file.name);
    resultUrl = URL.createObjectURL(blob);
    const link = $("BatchResult");
    link.href = resultUrl;
    link.download = name;
    link.textContent = `Download ${name}`;
    link.hidden = false;
  }

  function finishBatch(message) {
    batchFile = null;
    $("BatchProgress").hidden = true;
    $("BatchInput").disabled = false;
    $("BatchOrder").disabled = false;
    $("BatchMessage").textContent = message;
  }

  function runBatch(file, columns) {
    if (!file) return;
    if (batchFile) {
      $("BatchMessage").textContent =
        `Reckoning ${batchFile.name}… ${file.name} was not taken: one file at a time. ` +
        "Choose or drop it again once this one is done.";
      return;
    }
    batchFile = file;
    batchColumns = columns ?? new Map();
    withdrawResult();
    $("BatchColumns").hidden = true;
    const progress = $("BatchProgress");
    progress.value = 0;
    progress.hidden = false;
    $("BatchInput").disabled = true;
    $("BatchOrder").disabled = true;
    $("BatchMessage").textContent = `Reckoning ${file.name}…`;
    const request = {
      file,
      sDate: regionalKeys[0],
      sShortDate: regionalKeys[1],
      order: Number($("BatchOrder").value),
      mode: checkedMode(),
      columns: [...(columns ?? new Map())].map(([field, header]) => `${field}\x1f${header}`).join("\x1f"),
    };
    reckonInPieces(request, ...sharing(file.size));
  }

  // The file in `pieces` pieces on up to `workerCount` workers, each
  // worker taking the next piece not yet taken once it is free.
  function reckonInPieces(request, pieces, workerCount) {
    const { file } = request;
    const progress = $("BatchProgress");
    const done = new Array(pieces).fill(0);
    const results = new Array(pieces).fill(null);
    let next = 0;
    // No piece after one that the batch refused is needed.
    let last = pieces - 1;
    let over = false;
    const failed = (why) => {
      if (over) return;
      over = true;
      dropWorkers();
      finishBatch(`${file.name} could not be reckoned: ${why}. Try again, or try a smaller file.`);
    };
    // Each run has its own number, which the workers' answers carry: an
    // answer of an earlier run is no answer to this one.
    const run = ++batchRuns;
    const busy = new Set();
    const give = (w) => {
      busy.delete(w);
      if (next > last) return;
      busy.add(w);
      w.postMessage({ ...request, run, piece: next++, pieces });
    };
    for (let i = 0; i < Math.min(workerCount, pieces); ++i) {
      let w;
      try {
        w = batchWorker(i);
      } catch (error) {
        failed(String(error.message ?? error));
        return;
      }
      w.onmessage = (e) => {
        try {
          handle(w, e.data);
        } catch (error) {
          // A fault of the page's own ends the run with a word too.
          over = false;
          failed(String(error.message ?? error));
        }
      };
      w.onerror = (e) => {
        e.preventDefault();
        failed(e.message || "the worker stopped");
      };
      w.onmessageerror = () => failed("the worker's answer could not be read");
      give(w);
    }

    function handle(w, m) {
      if (over || m.run !== run) return;
      if (m.type === "progress") {
        done[m.piece] = m.done;
        progress.value = file.size > 0 ? Math.min(1, done.reduce((a, b) => a + b, 0) / file.size) : 1;
      } else if (m.type === "failed") {
        failed(m.reason);
      } else {
        results[m.piece] = m;
        if (m.status === 2) last = Math.min(last, m.piece);
        if (results.slice(0, last + 1).every((r) => r !== null)) {
          over = true;
          busy.delete(w);
          // Workers still at pieces that are not needed are stopped.
          if (busy.size > 0) dropWorkers();
          piecesDone(request, results.slice(0, last + 1), pieces);
        } else {
          give(w);
        }
      }
    }
  }

  // The pieces' reports as one. The first piece that the batch refused
  // decides, unless a quoted field ran on past its end: then the cut fell
  // inside a record, and the file is reckoned again in one piece.
  function piecesDone(request, results, pieces) {
    const { file } = request;
    const refused = results.findIndex((r) => r.status === 2);
    if (refused >= 0) {
      const r = results[refused];
      if (refused < pieces - 1 && r.report.error?.runsToEnd) {
        reckonInPieces(request, 1, 1);
        return;
      }
      const report = { ...r.report };
      if (refused > 0 && report.error?.line) {
        const before = results.slice(0, refused).reduce((n, p) => n + p.lines, 0);
        report.error = { ...report.error, line: report.error.line - r.headerLines + before };
      }
      finishBatch(batchWords(file, 2, report));
      if (report.error?.problem === "missingColumns" && report.error.header.length > 0) offerColumns(file, batchColumns, report.error);
      return;
    }
    const report = { rows: 0, failed: 0, twoDigitRows: 0, firstTwoDigit: [] };
    let before = 0; // the lines of the pieces before this one
    for (const r of results) {
      if (r.report) {
        report.rows += r.report.rows;
        report.failed += r.report.failed;
        report.twoDigitRows += r.report.twoDigitRows;
        for (const row of r.report.firstTwoDigit) {
          report.firstTwoDigit.push({ ...row, line: r.piece === 0 ? row.line : row.line - r.headerLines + before });
        }
      }
      before += r.lines;
    }
    offerResult(file, new Blob(results.map((r) => r.result), { type: "text/csv" }));
    finishBatch(batchWords(file, report.failed > 0 ? 1 : 0, report));
  }

  // What the page says of a finished batch, from the report's values.
  const kModeWords = ["", "Age at Event", "Birth Date", "Event Date"];
  const kFieldWords = ["birth date", "event date", "years", "months", "days", "mode"];
  const plural = (n, one, many) => `${n.toLocaleString("en-US")} ${n === 1 ? one : many}`;
  const listed = (words, last) =>
    words.length <= 1 ? words.join("") : `${words.slice(0, -1).join(", ")} ${last} ${words[words.length - 1]}`;

  function problemWords(e) {
    const at = e.line > 0 ? `line ${e.line.toLocaleString("en-US")}: ` : "";
    const mib = (bytes) => `${(bytes / 1048576).toLocaleString("en-US", { maximumFractionDigits: 1 })} MiB`;
    switch (e.problem) {
      case "empty":
        return "the file is empty: a CSV file starts with a header row that names its columns.";
      case "notText":
        return "this is not a text file. Choose a CSV file (text with a header row and values separated by commas, semicolons or tabs).";
      case "loneCr":
        return "its lines end in a lone CR (old Mac text). Save it again with Windows or Unix line ends and choose it again.";
      case "noClosingQuote":
        return `${at}a quoted field has no closing quote.`;
      case "textAfterQuote":
        return `${at}text follows the closing quote of a field.`;
      case "tooLong":
        return `${at}the row is longer than ${mib(e.limit)}.`;
      case "tooLongQuoted":
        return `${at}the row is longer than ${mib(e.limit)}; perhaps a quoted field lacks its closing quote.`;
      case "fieldCount":
        return `${at}the row has ${plural(e.count, "field", "fields")}, the header ${plural(e.headerCount, "field", "fields")}.`;
      case "duplicateColumn":
        return `the header has two columns named “${e.names[0]}”. Rename one of them and choose the file again.`;
      case "missingColumns": {
        const parts = [];
        if (e.names.length > 0) parts.push(`the file has no column named ${listed(e.names.map((n) => `“${n}”`), "or")}`);
        if (e.dates.length > 0) {
          const dates = e.dates.map((c) => kFieldWords[c].replace(" date", ""));
          parts.push(
            `${kModeWords[e.mode]} needs the ${listed(dates, "and")} ${e.dates.length === 1 ? "date" : "dates"}, ` +
              `and the file has no column named ${listed(dates, "or")}`,
          );
        }
        const many = e.names.length + e.dates.length > 1;
        return `${parts.join("; ")}. Choose the column that holds ${many ? "each" : "it"} below.`;
      }
      case "noModeColumn":
        return "choose a mode (Age at Event, Birth Date or Event Date) above, or give the file a column named mode.";
      case "changed":
        return "the file changed while it was read. Choose it again.";
      default:
        return `${at}the file cannot be read as a CSV file.`;
    }
  }

  function batchWords(file, status, report) {
    const name = `${file.name}: `;
    if (report.error) return name + problemWords(report.error);
    if (report.readError !== null && report.readError !== undefined) {
      const why = report.readError;
      return `${name}the file could not be read${why ? ` (${why})` : ""}. Choose it again.`;
    }
    if (report.outOfMemory) return `${name}there is not enough memory for this file in the browser.`;
    if (report.writeError) return `${name}the result could not be kept (${report.writeError}).`;
    let words =
      status === 0
        ? "every row answered."
        : `${plural(report.failed, "row", "rows")} of ${report.rows.toLocaleString("en-US")} could not be answered; the column error of the result says why.`;
    if (report.twoDigitRows > 0) {
      const first = report.firstTwoDigit[0];
      words +=
        ` ${plural(report.twoDigitRows, "row has", "rows have")} a year of two digits, read as 1900 to 1999` +
        ` (the first on line ${first.line.toLocaleString("en-US")}: “${first.text}”, read as ${first.year}).`;
    }
    return name + words;
  }

  // For a file without a column that the batch needs: a choice of its
  // columns for each, and the file reckoned again with them.
  function offerColumns(file, columns, error) {
    const box = $("BatchColumns");
    const choices = $("BatchColumnChoices");
    choices.replaceChildren();
    const fields = [...error.namedFields, ...error.dates];
    for (const field of fields) {
      const label = document.createElement("label");
      const words = kFieldWords[field];
      label.append(`${words[0].toUpperCase()}${words.slice(1)}${field < 2 ? "s" : ""} in`);
      const select = document.createElement("select");
      select.dataset.field = String(field);
      error.header.forEach((header, i) => select.add(new Option(header === "" ? `(column ${i + 1}, no name)` : header, header)));
      label.append(" ", select);
      choices.append(label);
    }
    box.hidden = false;
    $("BatchColumnsGo").onclick = () => {
      const chosen = new Map(columns);
      for (const select of choices.querySelectorAll("select")) chosen.set(select.dataset.field, select.value);
      runBatch(file, chosen);
    };
  }

  function setUpBatch() {
    const input = $("BatchInput");
    input.addEventListener("change", () => {
      const file = input.files[0];
      runBatch(file);
      input.value = "";
    });
    const hasFiles = (e) => e.dataTransfer && [...e.dataTransfer.types].includes("Files");
    document.addEventListener("dragover", (e) => {
      if (!hasFiles(e)) return;
      e.preventDefault();
      e.dataTransfer.dropEffect = "copy";
      document.body.classList.add("dropping");
    });
    document.addEventListener("dragleave", (e) => {
      if (e.target === document.documentElement || e.relatedTarget === null) document.body.classList.remove("dropping");
    });
    document.addEventListener("drop", (e) => {
      document.body.classList.remove("dropping");
      if (!hasFiles(e)) return;
      e.preventDefault();
      runBatch(e.dataTransfer.files[0]);
    });
    input.disabled = false;
    // Each date order with a date written in it, the browser's own first.
    withUtf8(regionalKeys[0], (sDate) =>
      withUtf8(regionalKeys[1], (sShortDate) => {
        for (const option of $("BatchOrder").options) {
          const example = coreText(core._orvane_batch_order_example(sDate, sShortDate, Number(option.value)));
          option.textContent += ` (${example})`;
        }
      }),
    );
    $("BatchOrder").disabled = false;
  }

  // ---------------------------------------------------------------------
  // Start-up.
  function start(module) {
    core = module;
    if (core._orvane_start() !== 0) {
      $("PageMessage").textContent = `Orvane could not start: ${coreMessage()}.`;
      return;
    }
    regionalKeys = coreText(core._orvane_regional_keys()).split("\x1f");
    // The order of a date's parts in words, beside the date fields and as
    // their tooltip.
    const order = coreText(core._orvane_date_order_words());
    for (const id of ["Birth", "Event"]) {
      $(`${id}Order`).textContent = order;
      $(id).title = order;
    }
    fields = FIELD_IDS.map((id, index) => new MaskedField(index, $(id)));
    document.addEventListener("mousemove", (e) => {
      for (const f of fields) f.drag(e);
    });
    document.addEventListener("mouseup", () => {
      for (const f of fields) f.dragging = false;
    });
    document.addEventListener("keydown", onKeydown);
    document.addEventListener("mousedown", onMousedown, true);
    document.addEventListener("mousedown", () => (pointerFocus = true), true);
    document.addEventListener("mouseup", () => (pointerFocus = false), true);
    document.addEventListener("click", onClick, true);
    $("Answer").addEventListener("focus", answerFocused);
    $("OrvaneFm").addEventListener("focusin", (e) => (lastWindowFocus = e.target));
    $("BitBtn1").addEventListener("click", BitBtn1Click);
    $("Button1").addEventListener("click", Button1Click);
    $("OKButton").addEventListener("click", OKButtonClick);
    $("ErrorOK").addEventListener("click", closeError);
    $("ErrorBox").addEventListener("cancel", (e) => {
      e.preventDefault(); // Escape: as OK
      closeError();
    });
    drawAcorn();
    setUpAboutMoving();
    setUpBatch();
    for (const f of fields) {
      f.element.disabled = false;
      f.show();
    }
    focusWith($("Birth"), REASON.other);
    document.documentElement.dataset.ready = "true";
    performance.mark("orvane-interactive");
  }

  // What the page's tests use to set a field's start text, as the window's
  // tests do.
  window.orvanePage = {
    setStartText: (id, text) => fieldOf($(id))?.setStartText(text),
    text: (id) => fieldOf($(id))?.text(),
    regionalKeys: () => [...regionalKeys],
    // A batch worker for every `n` bytes of a file, and pieces of `n` bytes,
    // so that small files are shared among workers too.
    setBatchPieceBytes: (n) => {
      pieceBytes = n;
      mostPieceBytes = n;
    },
  };

  // The core compiles its WebAssembly at once, from the bytes inside it.
  new Promise((resolve) => resolve(OrvaneCore().ready)).then(start, (error) => {
    $("PageMessage").textContent = `Orvane could not start: ${error}`;
  });
})();
