// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The tree worker: runs after the compiled core in a worker of its own. It
// takes a GEDCOM file's bytes, has the core read and reckon the tree, and
// hands back the summary and the table's cells, with the progress on the
// way, then the two downloads; it keeps the report for the page's later
// questions: the order of a sorted and filtered view, and the life of one
// person.
"use strict";
// The pieces of the two downloads as the core renders them.
let pieces = [[], []];
const treeCoreReady = new Promise((resolve) =>
  resolve(
    OrvaneCore({
      onTreeProgress: (done, total) => postMessage({ type: "progress", done, total }),
      onTreePiece: (which, bytes) => pieces[which].push(bytes),
    }).ready,
  ),
);

// A copy of `count` values of `type` at `at` in the core's memory.
const copyOut = (core, type, at, count) => {
  const copy = new type(count);
  if (count > 0) copy.set(new type(core.HEAPU8.buffer, at, count));
  return copy;
};

function read(core, buffer) {
  const data = new Uint8Array(buffer);
  const at = core._malloc(Math.max(1, data.length));
  if (at === 0) return { type: "read", status: 3 };
  core.HEAPU8.set(data, at);
  // The core takes the bytes over and frees them.
  const status = core._orvane_tree_read(at, data.length);
  if (status !== 0) return { type: "read", status, message: core.UTF8ToString(core._orvane_tree_message()) };
  const summary = JSON.parse(core.UTF8ToString(core._orvane_tree_summary()));
  const cells = copyOut(core, Uint8Array, core._orvane_tree_cells(), core._orvane_tree_cells_size());
  const edges = copyOut(core, Uint32Array, core._orvane_tree_edges(), core._orvane_tree_edges_count());
  core._orvane_tree_release_cells();
  return { type: "read", status, summary, cells, edges, transfer: [cells.buffer, edges.buffer] };
}

// The downloads, once the table is shown.
function render(core) {
  pieces = [[], []];
  const status = core._orvane_tree_render();
  const [report, copy] = pieces;
  pieces = [[], []];
  if (status !== 0) return { type: "render", status };
  return { type: "render", status, csv: new Blob(report, { type: "text/csv" }), annotated: new Blob(copy, { type: "text/plain" }) };
}

function order(core, { column, descending, needle, kind }) {
  const size = core.lengthBytesUTF8(needle) + 1;
  const at = core._malloc(size);
  if (at === 0) return { type: "order", failed: true };
  try {
    core.stringToUTF8(needle, at, size);
    const count = core._orvane_tree_order(column, descending ? 1 : 0, at, kind);
    if (count < 0) return { type: "order", failed: true };
    const rows = copyOut(core, Uint32Array, core._orvane_tree_order_data(), count);
    return { type: "order", rows, transfer: [rows.buffer] };
  } finally {
    core._free(at);
  }
}

self.onmessage = async (event) => {
  const core = await treeCoreReady;
  const m = event.data;
  let reply;
  try {
    if (m.type === "read") reply = read(core, m.bytes);
    else if (m.type === "render") reply = render(core);
    else if (m.type === "order") reply = order(core, m);
    else if (m.type === "life") reply = { type: "life", row: m.row, life: JSON.parse(core.UTF8ToString(core._orvane_tree_life(m.row))) };
  } catch (error) {
    // The core's memory could not grow for a copy: as the core's own case.
    reply = { type: m.type, status: 3, failed: true, message: String(error) };
  }
  reply.serial = m.serial;
  const transfer = reply.transfer ?? [];
  delete reply.transfer;
  postMessage(reply, transfer);
};
