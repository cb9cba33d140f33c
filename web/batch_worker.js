// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The batch worker: runs after the compiled core in a worker of its own, so
// that the page stays responsive while a file is reckoned. It is handed the
// File itself and reads it a slice at a time as the core asks for bytes
// (FileReaderSync, which a worker may use, so that the core's reading stays
// a plain call); what the core writes goes on into a Blob of parts. Neither
// the input nor the output is ever whole in memory here, whatever the file's
// size.
//
// A large file is cut into pieces that several workers share, each taking
// one piece at a time (`piece` of `pieces`): piece k runs from just after the
// first line end at or past its nominal start, k / pieces of the file, to
// the same point of piece k + 1, so that the pieces meet without the workers
// talking to each other. A piece other than the first is reckoned after a
// copy of the file's header (and whatever stands before it), and the output
// of that header is left out. Whether a piece really started a record is for
// the page to judge from the pieces' reports (page.js).
//
// Every request ends in one message to the page: "done" with the core's
// report, the piece's result (unless the batch refused the input) and its
// count of line ends, or "failed" when the worker itself could not go on
// (the page then gives up its workers).
"use strict";

// The file is read this much at a time (each read of a File has a cost of
// its own, so large slices), and handed to the core as it asks.
const kSliceBytes = 8 << 20;
// Output is gathered into Blobs of this size.
const kPartBytes = 16 << 20;
// A cut is looked for in reads of this size.
const kLookBytes = 64 << 10;

let core = null;
let coreReady = null;
let run = null; // the run under way: its file, what it reads and its output
let part = null; // the output not yet made a Blob, kPartBytes long, kept for every run
let header = null; // where the file of the run `header.run` has its header end

// What the core reads next: `ranges` of the file, one after the other. Line
// ends are counted in the last (a piece's own bytes).
function feed(ranges) {
  run.sliceBytes = kSliceBytes;
  run.ranges = ranges.filter(([from, to]) => to > from);
  run.range = 0;
  run.offset = run.ranges.length > 0 ? run.ranges[0][0] : 0;
  run.slice = new Uint8Array(0);
  run.sliceAt = 0;
}

function readFile(from, to) {
  return new Uint8Array(run.reader.readAsArrayBuffer(run.file.slice(from, to)));
}

function readSlice(at, size) {
  while (run.sliceAt >= run.slice.length) {
    if (run.range >= run.ranges.length) return 0;
    const end = run.ranges[run.range][1];
    if (run.offset >= end) {
      ++run.range;
      if (run.range < run.ranges.length) run.offset = run.ranges[run.range][0];
      continue;
    }
    const to = Math.min(end, run.offset + (run.sliceBytes || size));
    try {
      run.slice = readFile(run.offset, to);
    } catch (error) {
      // The core is told that the input could not be read and stops cleanly.
      core.orvaneBatchReadError = String(error && error.message ? error.message : error);
      return -1;
    }
    if (run.slice.length === 0) {
      // The file is shorter than it was: the core reads no further.
      core.orvaneBatchReadError = "the file became shorter while it was read";
      return -1;
    }
    run.sliceAt = 0;
    if (run.counting && run.range === run.ranges.length - 1) run.lines += countLineEnds(run.slice);
    run.offset += run.slice.length;
    if (run.reporting) {
      run.done += run.slice.length;
      postMessage({ type: "progress", run: run.id, piece: run.piece, done: run.done });
    }
  }
  const n = Math.min(size, run.slice.length - run.sliceAt);
  core.HEAPU8.set(run.slice.subarray(run.sliceAt, run.sliceAt + n), at);
  run.sliceAt += n;
  return n;
}

function countLineEnds(bytes) {
  let n = 0;
  for (let i = bytes.indexOf(10); i >= 0; i = bytes.indexOf(10, i + 1)) ++n;
  return n;
}

// The output is gathered into parts of kPartBytes, each of which then
// becomes a Blob; the result is a Blob of them all. The first `run.skip`
// bytes are left out.
function writeBytes(at, size) {
  let from = at;
  let n = size;
  if (run.skip > 0) {
    const skipped = Math.min(run.skip, n);
    run.skip -= skipped;
    from += skipped;
    n -= skipped;
  }
  run.written += n;
  if (!run.parts) return;
  part ??= new Uint8Array(kPartBytes);
  while (n > 0) {
    const take = Math.min(part.length - run.partUsed, n);
    part.set(core.HEAPU8.subarray(from, from + take), run.partUsed);
    run.partUsed += take;
    from += take;
    n -= take;
    if (run.partUsed === part.length) flushPart();
  }
}

// The output gathered so far becomes a Blob (which holds its own copy).
function flushPart() {
  if (run.partUsed > 0) run.parts.push(new Blob([part.subarray(0, run.partUsed)]));
  run.partUsed = 0;
}

function startCore() {
  if (!coreReady) {
    coreReady = new Promise((resolve) =>
      resolve(OrvaneCore({ orvaneBatchRead: readSlice, orvaneBatchWrite: writeBytes }).ready),
    ).then((module) => (core = module));
  }
  return coreReady;
}

function utf8(text, owned) {
  const size = core.lengthBytesUTF8(text) + 1;
  const at = core._malloc(size);
  if (!at) throw new Error("out of memory");
  owned.push(at);
  core.stringToUTF8(text, at, size);
  return at;
}

// Where a piece whose share starts at `nominal` starts: just after the first
// line end at or past it, never inside the header; the file's size when no
// line end follows.
function cut(nominal, headerEnd) {
  const size = run.file.size;
  for (let at = Math.max(nominal, headerEnd); at < size; at += kLookBytes) {
    const bytes = readFile(at, Math.min(size, at + kLookBytes));
    const i = bytes.indexOf(10);
    if (i >= 0) return at + i + 1;
  }
  return size;
}

self.onmessage = async (event) => {
  const request = event.data;
  const owned = [];
  try {
    await startCore();
    core.orvaneBatchReadError = "";
    const { file, piece, pieces } = request;
    run = {
      id: request.run,
      file,
      piece,
      reader: new FileReaderSync(),
      parts: null,
      partUsed: 0,
      skip: 0,
      written: 0,
      lines: 0,
      counting: false,
      reporting: false,
      done: 0,
    };
    const settings = [
      utf8(request.sDate, owned),
      utf8(request.sShortDate, owned),
      request.order,
      request.mode,
      utf8(request.columns, owned),
    ];
    const reckon = (ranges, { skip = 0, keep = true, count = false } = {}) => {
      feed(ranges);
      run.parts = keep ? [] : null;
      run.partUsed = 0;
      run.skip = skip;
      run.written = 0;
      run.counting = count;
      run.reporting = keep;
      const status = core._orvane_batch_run(...settings);
      return { status, report: JSON.parse(core.UTF8ToString(core._orvane_batch_report())) };
    };

    let ranges = [[0, file.size]];
    let headerLines = 0;
    let skip = 0;
    if (pieces > 1) {
      // Where the header ends, found once a run: read as the reader asks,
      // not a whole slice at a time.
      if (header?.run !== request.run) {
        feed([[0, file.size]]);
        run.sliceBytes = 0;
        header = { run: request.run, end: core._orvane_batch_header_end(), lines: core._orvane_batch_header_lines() };
      }
      const headerEnd = header.end;
      headerLines = header.lines;
      const nominal = (k) => Math.floor((file.size * k) / pieces);
      // A file that cannot be cut is the first piece's alone.
      const cuttable = headerEnd >= 0;
      const start = piece === 0 ? 0 : cuttable ? cut(nominal(piece), headerEnd) : file.size;
      const end = piece === pieces - 1 || !cuttable ? file.size : cut(nominal(piece + 1), headerEnd);
      const own = [start, Math.max(start, end)]; // this piece's own bytes
      if (piece === 0) {
        ranges = [own];
      } else {
        // What the header alone makes of the output is left out of this
        // piece's.
        ranges = own[1] > own[0] ? [[0, headerEnd], own] : [];
        if (ranges.length > 0 && reckon([[0, headerEnd]], { keep: false }).status !== 2) skip = run.written;
      }
    }
    let outcome;
    if (ranges.length === 0) {
      // A piece with no bytes of its own: no rows.
      outcome = { status: 0, report: null };
      run.parts = [];
    } else {
      outcome = reckon(ranges, { skip, count: true });
    }
    if (run.parts) flushPart();
    const result = outcome.status !== 2 ? new Blob(run.parts, { type: "text/csv" }) : null;
    postMessage({
      type: "done",
      run: request.run,
      piece,
      status: outcome.status,
      report: outcome.report,
      result,
      lines: run.lines,
      headerLines,
    });
  } catch (error) {
    // Anything else (the core's memory exhausted, a fault in the core) ends
    // the run with a word to the page; this worker is then given up.
    postMessage({ type: "failed", run: request.run, reason: String(error && error.message ? error.message : error) });
  } finally {
    run = null;
    if (core) for (const at of owned) core._free(at);
  }
};
