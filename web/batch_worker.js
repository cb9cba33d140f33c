// The batch worker: runs after the compiled core in a worker of its own, so
// that the page stays responsive while a file is reckoned. It is handed the
// File itself and reads it a slice at a time as the core asks for bytes
// (FileReaderSync, which a worker may use, so that the core's reading stays
// a plain call); what the core writes goes on into a Blob of parts. Neither
// the input nor the output is ever whole in memory here, whatever the file's
// size.
//
// Every run ends in one message to the page: "done" with the core's report
// (and the result, unless the batch refused the file), or "failed" when the
// worker itself could not go on (the page then gives up this worker).
"use strict";

// Output is gathered into parts of this size before a Blob is made of them:
// few enough Blobs for a large result, little held in the worker.
const kPartBytes = 16 << 20;

let core = null;
let coreReady = null;
let run = null; // the run under way: its file, read position and output

function readSlice(at, size) {
  const file = run.file;
  if (run.offset >= file.size) return 0;
  const end = Math.min(file.size, run.offset + size);
  let bytes;
  try {
    bytes = new Uint8Array(run.reader.readAsArrayBuffer(file.slice(run.offset, end)));
  } catch (error) {
    // The core is told that the input could not be read and stops cleanly.
    run.readError = String(error && error.message ? error.message : error);
    return -1;
  }
  core.HEAPU8.set(bytes, at);
  run.offset += bytes.length;
  if (run.offset >= run.nextProgress || run.offset >= file.size) {
    run.nextProgress = run.offset + run.progressStep;
    postMessage({ type: "progress", done: run.offset, total: file.size });
  }
  return bytes.length;
}

function writeBytes(at, size) {
  run.pending.push(core.HEAPU8.slice(at, at + size));
  run.pendingBytes += size;
  run.written += size;
  if (run.pendingBytes >= kPartBytes) flushParts();
}

function flushParts() {
  if (run.pending.length === 0) return;
  run.parts.push(new Blob(run.pending));
  run.pending = [];
  run.pendingBytes = 0;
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

self.onmessage = async (event) => {
  const request = event.data;
  const owned = [];
  try {
    await startCore();
    run = {
      file: request.file,
      reader: new FileReaderSync(),
      offset: 0,
      progressStep: Math.max(1 << 20, Math.floor(request.file.size / 200)),
      nextProgress: 0,
      pending: [],
      pendingBytes: 0,
      parts: [],
      written: 0,
      readError: null,
    };
    const status = core._orvane_batch_run(
      utf8(request.sDate, owned),
      utf8(request.sShortDate, owned),
      request.order,
      request.mode,
      utf8(request.columns ?? "", owned),
    );
    const report = JSON.parse(core.UTF8ToString(core._orvane_batch_report()));
    let result = null;
    if (status !== 2) {
      flushParts();
      result = new Blob(run.parts, { type: "text/csv" });
    }
    postMessage({
      type: "done",
      status,
      report,
      result,
      readError: run.readError,
      memory: core.HEAPU8.length,
    });
  } catch (error) {
    // Anything else (the core's memory exhausted, a fault in the core) ends
    // the run with a word to the page; this worker is then given up.
    postMessage({ type: "failed", reason: String(error && error.message ? error.message : error) });
  } finally {
    run = null;
    if (core) for (const at of owned) core._free(at);
  }
};
