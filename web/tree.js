// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// A whole family tree in the page: a GEDCOM file chosen or dropped is read
// and reckoned in a worker of its own (the core's tree glue), and the page
// shows what comes back: the summary in words, the report as a table that
// draws only the rows in sight, sorted and filtered by the worker, the
// warnings, the two downloads, and the life of the person of a selected row
// on a time line.
"use strict";
(() => {
  const $ = (id) => document.getElementById(id);
  const COLUMNS = ["id", "name", "event", "date", "age", "age_reckoned", "birth_estimated", "problem"];
  // The largest file the page takes: the worker holds the file, the tree,
  // the report and the downloads at once, within the 2 GiB a WebAssembly
  // module may grow to.
  const LIMIT_MB = 256;
  const LIMIT = LIMIT_MB * 1024 * 1024;
  // The warnings listed at most; the summary counts them all.
  const WARNINGS_SHOWN = 1000;
  const number = new Intl.NumberFormat("en-US");
  const count = (n, one, many) => `${number.format(n)} ${n === 1 ? one : many}`;

  let worker = null;
  let running = null; // the name of the file being reckoned
  let serial = 0;
  let report = null; // the tree shown: its summary, cells, view, sort and selected row
  let urls = [];

  function treeWorker() {
    if (!worker) {
      const source = `${$("orvane-core").textContent}\n${$("orvane-tree-worker").textContent}`;
      const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
      worker = new Worker(url);
      worker.addEventListener("message", () => URL.revokeObjectURL(url), { once: true });
      worker.onmessage = onWorkerMessage;
      worker.onerror = onWorkerError;
    }
    return worker;
  }

  // Questions to the worker, each answered by a message with its serial.
  const waiting = new Map();
  function ask(message, transfer = []) {
    const id = ++serial;
    return new Promise((resolve) => {
      waiting.set(id, resolve);
      treeWorker().postMessage({ ...message, serial: id }, transfer);
    });
  }

  function onWorkerMessage(e) {
    const m = e.data;
    if (m.type === "progress") {
      $("TreeProgress").value = m.total > 0 ? m.done / m.total : 1;
      return;
    }
    const resolve = waiting.get(m.serial);
    waiting.delete(m.serial);
    resolve?.(m);
  }

  // The worker died (its memory, mostly): every question is answered with
  // a failure, and the next file gets a fresh worker.
  function onWorkerError(e) {
    e.preventDefault();
    worker.terminate();
    worker = null;
    const answered = waiting.size > 0;
    for (const resolve of waiting.values()) resolve({ status: 3, failed: true, message: e.message });
    waiting.clear();
    // A tree shown has gone with the worker: said, not left to look alive.
    if (report && !running && !answered) {
      const name = report.name;
      withdraw();
      finish(`${name}: the page's worker stopped (${e.message}); choose the file again.`);
    }
  }

  const stem = (name) => name.replace(/\.(ged|gedcom)$/i, "") || name;

  function withdraw() {
    for (const url of urls) URL.revokeObjectURL(url);
    urls = [];
    report = null;
    for (const id of ["TreeReportCsv", "TreeAnnotated"]) {
      $(id).removeAttribute("href");
      $(id).removeAttribute("download");
    }
    $("TreeDownloads").hidden = true;
    $("TreeSummary").textContent = "";
    $("TreeResult").hidden = true;
    $("TreeRows").replaceChildren();
    $("TreeWarnings").replaceChildren();
    $("TreeTimelinePicture").replaceChildren();
  }

  // Where the section stands, for whoever waits on it: reading (the file
  // being read and reckoned), shown (the summary and the table, the
  // downloads being made), ready, or failed.
  const stand = (state) => ($("Tree").dataset.state = state);

  function finish(text, state = "failed") {
    stand(state);
    running = null;
    $("TreeProgress").hidden = true;
    $("TreeInput").disabled = false;
    $("TreeMessage").textContent = text;
  }

  async function runTree(file) {
    if (!file) return;
    if (running) {
      $("TreeNotice").textContent = `${file.name} was not read: ${running} is still being reckoned. Choose or drop it again once that is done.`;
      return;
    }
    $("TreeNotice").textContent = "";
    if (file.size > LIMIT) {
      withdraw();
      stand("failed");
      $("TreeMessage").textContent = `${file.name} is ${(file.size / 1048576).toFixed(0)} MB: too large for the page, which reads trees of up to ${LIMIT_MB} MB in the browser's memory. orvane-calc gedcom reads it.`;
      return;
    }
    running = file.name;
    stand("reading");
    withdraw();
    const progress = $("TreeProgress");
    progress.removeAttribute("value"); // reading: no measure yet
    progress.hidden = false;
    $("TreeInput").disabled = true;
    $("TreeMessage").textContent = `Reckoning ${file.name}…`;
    let bytes;
    try {
      bytes = await file.arrayBuffer();
    } catch (error) {
      finish(`${file.name} could not be read: ${error.message}`);
      return;
    }
    const m = await ask({ type: "read", bytes }, [bytes]);
    if (m.status === 2) {
      finish(`${file.name} is no GEDCOM family tree: ${m.message}.`);
      return;
    }
    const tooLarge = `${file.name} needs more memory than the browser gives the page (a tree of up to ${LIMIT_MB} MB, less when the computer is short of memory). orvane-calc gedcom reads it.`;
    if (m.status !== 0) {
      finish(tooLarge);
      return;
    }
    // The table first; the downloads while it is looked at.
    await show(file.name, m);
    if (!report) return; // its first view failed, and said so
    stand("shown");
    $("TreeMessage").textContent = `${file.name}: ${count(m.summary.rows, "row", "rows")} reckoned; making the downloads…`;
    const d = await ask({ type: "render" });
    if (d.status !== 0) {
      withdraw();
      finish(tooLarge);
      return;
    }
    offer("TreeReportCsv", d.csv, `${stem(file.name)}-report.csv`, "the report");
    offer("TreeAnnotated", d.annotated, `${stem(file.name)}-annotated.ged`, "the annotated tree");
    $("TreeDownloads").hidden = false;
    finish(`${file.name}: ${count(m.summary.rows, "row", "rows")} reckoned.`, "ready");
  }

  // -------------------------------------------------------------------
  // The summary, the warnings and the downloads.
  function summaryText(s) {
    const parts = [`${count(s.people, "person", "people")}, ${count(s.events, "event", "events")}`];
    parts.push(`${count(s.birthsEstimated, "birth", "births")} estimated`);
    const byKind = (kinds) => kinds.map((k) => `${number.format(k.count)} ${k.text}`).join(", ");
    const problems = s.problems.reduce((sum, p) => sum + p.count, 0);
    if (problems === 0) parts.push("no problems");
    else parts.push(`${count(problems, "problem", "problems")}: ${byKind(s.problems)}`);
    if (s.warnings.length === 0) parts.push("no warnings");
    else parts.push(`${count(s.warnings.length, "warning", "warnings")}: ${byKind(s.warningKinds)}`);
    return `${parts.join("; ")}.`;
  }

  function offer(id, blob, name, what) {
    const url = URL.createObjectURL(blob);
    urls.push(url);
    const link = $(id);
    link.href = url;
    link.download = name;
    link.textContent = `Download ${what} (${name})`;
  }

  function showWarnings(warnings) {
    const list = $("TreeWarnings");
    const items = warnings.slice(0, WARNINGS_SHOWN).map((w) => {
      const li = document.createElement("li");
      const line = document.createElement("span");
      line.className = "line";
      line.textContent = `line ${number.format(w.line)}`;
      li.append(line, ` ${w.text}`);
      return li;
    });
    list.replaceChildren(...items);
    const heading = $("TreeWarningsHeading");
    if (warnings.length === 0) heading.textContent = "No warnings";
    else if (warnings.length > WARNINGS_SHOWN)
      heading.textContent = `Warnings: ${number.format(warnings.length)} (the first ${number.format(WARNINGS_SHOWN)} listed)`;
    else heading.textContent = `Warnings: ${number.format(warnings.length)}`;
    $("TreeWarningsBox").open = warnings.length > 0 && warnings.length <= 20;
  }

  async function show(name, m) {
    const s = m.summary;
    report = {
      name,
      summary: s,
      cells: m.cells,
      edges: m.edges,
      view: null,
      selected: -1,
      sort: { column: -1, descending: false },
      decoder: new TextDecoder(),
    };
    $("TreeSummary").textContent = summaryText(s);
    $("TreeDownloads").hidden = true;
    const kind = $("TreeKind");
    const options = [new Option("all rows", "-1"), new Option("rows without a problem", "-2")];
    if (s.problemRows > 0) options.splice(1, 0, new Option("any problem", "-3"));
    for (const p of s.problems) options.push(new Option(`${p.text} (${number.format(p.count)})`, String(p.kind)));
    kind.replaceChildren(...options);
    $("TreeFilter").value = "";
    showWarnings(s.warnings);
    showHead();
    $("TreeTimelineCaption").textContent = "Select a row to see that person's life on a time line.";
    $("TreeTimelinePicture").replaceChildren();
    $("TreeResult").hidden = false;
    // The first view is the worker's too: problem rows first.
    await refresh();
  }

  // -------------------------------------------------------------------
  // The table: sorted and filtered in the worker, only the rows in sight
  // drawn.
  function showHead() {
    const head = $("TreeHead");
    head.replaceChildren(
      ...COLUMNS.map((name, c) => {
        const th = document.createElement("th");
        th.scope = "col";
        th.className = `c${c}`;
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = name;
        button.dataset.column = String(c);
        button.dataset.tabStop = "";
        button.title = `Sort by ${name}`;
        th.append(button);
        return th;
      }),
    );
    markSort();
  }

  function markSort() {
    const { column, descending } = report.sort;
    for (const th of $("TreeHead").children) {
      const c = Number(th.firstChild.dataset.column);
      if (c === column) th.setAttribute("aria-sort", descending ? "descending" : "ascending");
      else th.removeAttribute("aria-sort");
    }
  }

  let asked = 0;
  let viewsMade = 0;
  async function refresh() {
    if (!report) return;
    const mine = ++asked;
    const shown = report;
    const m = await ask({
      type: "order",
      column: shown.sort.column,
      descending: shown.sort.descending,
      needle: $("TreeFilter").value,
      kind: Number($("TreeKind").value),
    });
    if (mine !== asked || report !== shown) return; // a later question overtook it
    if (m.failed) {
      const name = shown.name;
      withdraw();
      finish(`${name}: the browser's memory ran out for this view; choose the file again.`);
      return;
    }
    const rows = m.rows;
    shown.view = rows;
    ++viewsMade;
    const total = shown.summary.rows;
    $("TreeShown").textContent = rows.length === total ? `${count(total, "row", "rows")}` : `${number.format(rows.length)} of ${count(total, "row", "rows")}`;
    $("TreeTable").setAttribute("aria-rowcount", String(rows.length + 1));
    $("TreeReport").scrollTop = 0;
    drawRows();
  }

  // The row height, measured on a drawn row (fonts may be large).
  let rowHeight = 0;
  // Browsers cap an element's height; past this the scroll bar stands for
  // the rows in proportion.
  const MAX_SPACE = 8_000_000;

  function cell(row, column) {
    const edges = report.edges;
    const i = row * COLUMNS.length + column;
    return report.decoder.decode(report.cells.subarray(edges[i], edges[i + 1]));
  }

  function drawRows() {
    const body = $("TreeRows");
    const scroller = $("TreeReport");
    if (!report?.view) return;
    const view = report.view;
    if (rowHeight === 0) rowHeight = measureRow();
    // The scroller grows with its rows up to its greatest height.
    const height = Math.max(scroller.clientHeight, Number.parseFloat(getComputedStyle(scroller).maxHeight) || 0);
    const visible = Math.ceil(height / rowHeight) + 2;
    const space = Math.min(view.length * rowHeight, MAX_SPACE);
    const headHeight = $("TreeHead").getBoundingClientRect().height;
    const scrollable = Math.max(1, space + headHeight - scroller.clientHeight);
    const first = Math.max(0, Math.min(view.length - visible + 2, Math.floor((scroller.scrollTop / scrollable) * Math.max(0, view.length - visible + 2))));
    const last = Math.min(view.length, first + visible);
    const top = view.length * rowHeight <= MAX_SPACE ? first * rowHeight : scroller.scrollTop * (space / (space + headHeight));
    const range = `${first} ${last} ${top}`;
    if (report.drawn === range && view === report.drawnView) return;
    report.drawn = range;
    report.drawnView = view;
    const drawn = [];
    const before = document.createElement("tr");
    before.className = "spacer";
    before.setAttribute("aria-hidden", "true");
    before.style.height = `${Math.max(0, Math.min(top, space - (last - first) * rowHeight))}px`;
    drawn.push(before);
    for (let i = first; i < last; ++i) {
      const r = view[i];
      const tr = document.createElement("tr");
      tr.dataset.row = String(r);
      tr.setAttribute("aria-rowindex", String(i + 2));
      if (report.edges[r * COLUMNS.length + 8] > report.edges[r * COLUMNS.length + 7]) tr.className = "problem";
      if (r === report.selected) tr.setAttribute("aria-selected", "true");
      for (let c = 0; c < COLUMNS.length; ++c) {
        const td = document.createElement("td");
        td.className = `c${c}`;
        td.textContent = cell(r, c);
        // The whole text where a narrow column may cut it.
        if (c === 1 || c >= 5) td.title = td.textContent;
        tr.append(td);
      }
      drawn.push(tr);
    }
    const after = document.createElement("tr");
    after.className = "spacer";
    after.setAttribute("aria-hidden", "true");
    after.style.height = `${Math.max(0, space - Number.parseFloat(before.style.height) - (last - first) * rowHeight)}px`;
    drawn.push(after);
    body.replaceChildren(...drawn);
  }

  // A row of the table's own style, measured aside.
  function measureRow() {
    const table = document.createElement("table");
    table.className = "measure";
    table.setAttribute("aria-hidden", "true");
    const tr = table.insertRow();
    for (let c = 0; c < COLUMNS.length; ++c) tr.insertCell().textContent = "Ag";
    $("TreeReport").append(table);
    const h = tr.getBoundingClientRect().height;
    table.remove();
    return h > 0 ? h : 24;
  }

  // -------------------------------------------------------------------
  // The time line of the selected row's person.
  async function select(row) {
    if (!report || row < 0) return;
    report.selected = row;
    report.drawn = null;
    for (const tr of $("TreeRows").children) {
      if (tr.dataset.row === String(row)) tr.setAttribute("aria-selected", "true");
      else tr.removeAttribute("aria-selected");
    }
    const shown = report;
    const m = await ask({ type: "life", row });
    if (report !== shown || shown.selected !== row || !m.life) return;
    drawLife(m.life, row);
  }

  const SVG = "http://www.w3.org/2000/svg";
  function svg(name, attributes = {}, text) {
    const e = document.createElementNS(SVG, name);
    for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, String(v));
    if (text !== undefined) e.textContent = text;
    return e;
  }

  const EVENT_NAMES = {
    BIRT: "birth", CHR: "christening", BAPM: "baptism", DEAT: "death", BURI: "burial", CREM: "cremation",
    CENS: "census", RESI: "residence", OCCU: "occupation", MARR: "marriage", DIV: "divorce", PROB: "probate",
    WILL: "will", EMIG: "emigration", IMMI: "immigration", NATU: "naturalisation", GRAD: "graduation",
    RETI: "retirement", ENGA: "engagement", MARB: "marriage banns", ADOP: "adoption", CONF: "confirmation",
  };
  const eventName = (tag) => EVENT_NAMES[tag] ?? tag;
  // Serial days (since 1 January 1970) as years on the axis.
  const yearOf = (serial) => 1970 + serial / 365.2425;

  function drawLife(life, row) {
    const picture = $("TreeTimelinePicture");
    const fontPx = Number.parseFloat(getComputedStyle(picture).fontSize) || 16;
    const width = Math.max(320, picture.clientWidth);
    const pad = fontPx;
    const line = fontPx * 1.3;
    // The lanes: each row of the person, then the related people's dates.
    const lanes = [];
    for (const r of life.rows) {
      const ages = [];
      if (r.age) ages.push(`age ${r.age} recorded`);
      if (r.ageReckoned) ages.push(`${r.ageReckoned} reckoned`);
      if (r.birthEstimated) ages.push(`birth ${r.birthEstimated}`);
      lanes.push({
        label: `${eventName(r.event)} ${r.date}`.trim(),
        detail: ages.join(", "),
        problem: r.problem,
        days: r.days,
        estimate: r.estimate,
        selected: r.row === row,
        kind: r.event === "BIRT" ? "birth" : r.event === "DEAT" || r.event === "BURI" ? "death" : "event",
      });
    }
    for (const o of life.related) {
      lanes.push({
        label: `${o.role === "child" ? "child" : o.role}'s ${eventName(o.event)} ${o.date}: ${o.name}`,
        detail: "",
        problem: "",
        days: o.days,
        estimate: [null, null],
        related: true,
        kind: "related",
      });
    }
    // The years shown: every day of the lanes, a little beyond.
    const serials = [];
    for (const l of lanes) for (const d of [...l.days, ...l.estimate]) if (d !== null) serials.push(d);
    const caption = $("TreeTimelineCaption");
    caption.textContent = `The life of ${life.name || "(no name)"} (${life.id})`;
    if (serials.length === 0) {
      picture.replaceChildren();
      caption.textContent += ": no date to draw.";
      return;
    }
    let from = Math.floor(yearOf(Math.min(...serials)));
    let to = Math.ceil(yearOf(Math.max(...serials)));
    const span = Math.max(10, to - from);
    from -= Math.ceil(span * 0.05) + 1;
    to += Math.ceil(span * 0.05) + 1;
    const left = pad;
    const right = width - pad;
    const x = (serial) => left + ((yearOf(serial) - from) / (to - from)) * (right - left);
    const axis = line * 1.6;
    const laneHeight = (l) => line * (l.problem ? 3.7 : l.detail ? 2.9 : 2.4);
    const height = axis + lanes.reduce((h, l) => h + laneHeight(l), 0) + pad;
    const root = svg("svg", { width, height, viewBox: `0 0 ${width} ${height}`, role: "img", class: "life" });
    root.append(svg("title", {}, `Time line of ${life.name} (${life.id})`));

    // The years, in steps of 5, 10, 20, 50 or 100, with grid lines.
    const steps = [1, 2, 5, 10, 20, 50, 100, 200, 500];
    const room = (right - left) / (fontPx * 4);
    const step = steps.find((s) => (to - from) / s <= room) ?? 1000;
    for (let y = Math.ceil(from / step) * step; y <= to; y += step) {
      const gx = left + ((y - from) / (to - from)) * (right - left);
      root.append(svg("line", { x1: gx, x2: gx, y1: axis - line * 0.3, y2: height - pad / 2, class: "grid" }));
      root.append(svg("text", { x: gx, y: line, class: "year", "text-anchor": "middle" }, String(y)));
    }

    // The life itself: from the birth (or the earliest estimate) to the
    // death or burial, behind the lanes.
    const birth = lanes.find((l) => l.kind === "birth" && (l.days[0] ?? l.days[1]) !== null);
    const end = lanes.filter((l) => l.kind === "death" && (l.days[1] ?? l.days[0]) !== null);
    const estimates = lanes.filter((l) => l.estimate[0] !== null || l.estimate[1] !== null);
    const startDay = birth ? (birth.days[0] ?? birth.days[1]) : estimates.length ? Math.min(...estimates.map((l) => l.estimate[1] ?? l.estimate[0])) : null;
    const endDay = end.length ? Math.max(...end.map((l) => l.days[1] ?? l.days[0])) : null;
    if (startDay !== null && endDay !== null && endDay > startDay)
      root.append(svg("rect", { x: x(startDay), y: axis, width: x(endDay) - x(startDay), height: height - axis - pad / 2, class: "lifespan" }));

    let top = axis;
    for (const l of lanes) {
      const h = laneHeight(l);
      const group = svg("g", { class: `lane ${l.kind}${l.problem ? " has-problem" : ""}${l.selected ? " selected" : ""}` });
      if (l.selected) group.append(svg("rect", { x: 0, y: top, width, height: h, class: "selection" }));
      const mark = top + line * 0.6;
      // The estimated birth: a shaded span from the event's date and age.
      const [ef, el] = l.estimate;
      if (ef !== null || el !== null) {
        const a = ef !== null ? x(ef) : left;
        const b = el !== null ? x(el) : right;
        group.append(svg("rect", { x: a, y: mark - line * 0.35, width: Math.max(3, b - a), height: line * 0.7, class: "estimate", rx: line * 0.2 }));
      }
      const [df, dl] = l.days;
      if (df !== null || dl !== null) {
        const a = df !== null ? x(df) : left;
        const b = dl !== null ? x(dl) : right;
        if (b - a < 4) group.append(svg("circle", { cx: (a + b) / 2, cy: mark, r: line * 0.3, class: "day" }));
        else group.append(svg("rect", { x: a, y: mark - line * 0.22, width: b - a, height: line * 0.44, class: "day", rx: line * 0.1 }));
        if (l.related) group.append(svg("line", { x1: a, x2: a, y1: axis, y2: height - pad / 2, class: "related-line" }));
      }
      let text = top + line * 1.75;
      group.append(svg("text", { x: left, y: text, class: "label" }, l.label));
      if (l.detail) {
        text += line * 0.95;
        group.append(svg("text", { x: left, y: text, class: "detail" }, l.detail));
      }
      if (l.problem) {
        text += line * 0.95;
        group.append(svg("text", { x: left, y: text, class: "problem-text" }, `⚠ ${l.problem}`));
      }
      root.append(group);
      top += h;
    }
    picture.replaceChildren(root);
    fitTexts(root, width);
  }

  // Texts that would run past the picture's edge: the years at either end
  // are set inside it, a label too long for the width is shortened.
  function fitTexts(root, width) {
    for (const t of root.querySelectorAll("text")) {
      const length = t.getComputedTextLength();
      const x = Number(t.getAttribute("x"));
      if (t.getAttribute("text-anchor") === "middle") {
        if (x - length / 2 < 0) t.setAttribute("text-anchor", "start");
        else if (x + length / 2 > width) t.setAttribute("text-anchor", "end");
        continue;
      }
      if (x + length <= width) continue;
      const full = t.textContent;
      t.append(svg("title", {}, full));
      let keep = Math.floor(full.length * ((width - x) / length)) - 1;
      while (keep > 0) {
        t.firstChild.textContent = `${full.slice(0, keep)}…`;
        if (x + t.getComputedTextLength() <= width) break;
        keep -= 1;
      }
    }
  }

  // -------------------------------------------------------------------
  function setUp() {
    const input = $("TreeInput");
    input.addEventListener("change", () => {
      const file = input.files[0];
      input.value = "";
      runTree(file);
    });
    // A drop on the section, or a .ged file dropped anywhere on the page,
    // is the tree's (the batch takes the other files).
    const section = $("Tree");
    const isTree = (file) => /\.(ged|gedcom)$/i.test(file?.name ?? "");
    section.addEventListener("dragover", (e) => {
      if (!e.dataTransfer || ![...e.dataTransfer.types].includes("Files")) return;
      e.preventDefault();
      e.stopPropagation();
      e.dataTransfer.dropEffect = "copy";
      section.classList.add("dropping");
    });
    section.addEventListener("dragleave", (e) => {
      if (!section.contains(e.relatedTarget)) section.classList.remove("dropping");
    });
    document.addEventListener(
      "drop",
      (e) => {
        section.classList.remove("dropping");
        const file = e.dataTransfer?.files?.[0];
        if (!file || !(section.contains(e.target) || isTree(file))) return;
        e.preventDefault();
        e.stopPropagation();
        document.body.classList.remove("dropping");
        runTree(file);
      },
      true,
    );

    let typing = 0;
    $("TreeFilter").addEventListener("input", () => {
      clearTimeout(typing);
      typing = setTimeout(refresh, 150);
    });
    $("TreeKind").addEventListener("change", refresh);
    $("TreeHead").addEventListener("click", (e) => {
      const button = e.target.closest("button");
      if (!button || !report) return;
      const c = Number(button.dataset.column);
      report.sort = { column: c, descending: report.sort.column === c ? !report.sort.descending : false };
      markSort();
      refresh();
    });
    let frame = 0;
    $("TreeReport").addEventListener("scroll", () => {
      if (frame) return;
      frame = requestAnimationFrame(() => {
        frame = 0;
        drawRows();
      });
    });
    $("TreeRows").addEventListener("click", (e) => {
      const tr = e.target.closest("tr[data-row]");
      if (tr) select(Number(tr.dataset.row));
    });
    $("TreeReport").addEventListener("keydown", (e) => {
      if (!report?.view || (e.key !== "ArrowDown" && e.key !== "ArrowUp")) return;
      e.preventDefault();
      const at = report.view.indexOf(report.selected);
      const next = Math.max(0, Math.min(report.view.length - 1, at < 0 ? 0 : at + (e.key === "ArrowDown" ? 1 : -1)));
      const scroller = $("TreeReport");
      if (report.view.length * rowHeight <= MAX_SPACE) {
        const y = next * rowHeight;
        const head = $("TreeHead").getBoundingClientRect().height;
        if (y < scroller.scrollTop) scroller.scrollTop = y;
        else if (y + rowHeight > scroller.scrollTop + scroller.clientHeight - head) scroller.scrollTop = y + rowHeight - scroller.clientHeight + head;
      }
      select(report.view[next]);
      drawRows();
    });
    let resizing = 0;
    window.addEventListener("resize", () => {
      clearTimeout(resizing);
      resizing = setTimeout(() => {
        if (!report?.view) return;
        // Rows drawn again only when the fonts made them taller or shorter.
        const height = measureRow();
        if (height !== rowHeight) {
          rowHeight = height;
          report.drawn = null;
        }
        drawRows();
        if (report?.selected >= 0) select(report.selected);
      }, 100);
    });
    input.disabled = false;
  }

  // What the page's tests read: the row numbers of the view in its order,
  // and how many views have been shown.
  window.orvaneTree = {
    view: () => (report?.view ? [...report.view] : null),
    viewsMade: () => viewsMade,
    cell: (row, column) => cell(row, column),
    limit: LIMIT,
  };

  setUp();
})();
