// The batch worker: runs after the compiled core in a worker of its own, so
// that the page stays responsive while a large file is reckoned. It takes
// the file's bytes, the page's regional key values and its checked mode, and
// hands back the complete result or the batch's message, with the progress
// on the way.
"use strict";
const coreReady = new Promise((resolve) =>
  resolve(
    OrvaneCore({
      onBatchProgress: (done, total) => postMessage({ type: "progress", done, total }),
    }).ready,
  ),
);

self.onmessage = async (event) => {
  const core = await coreReady;
  const { bytes, sDate, sShortDate, mode } = event.data;
  const data = new Uint8Array(bytes);
  const owned = [];
  const allocate = (size) => {
    const at = core._malloc(Math.max(1, size));
    owned.push(at);
    return at;
  };
  const utf8 = (text) => {
    const size = core.lengthBytesUTF8(text) + 1;
    const at = allocate(size);
    core.stringToUTF8(text, at, size);
    return at;
  };
  let status;
  let message;
  let result;
  try {
    const input = allocate(data.length);
    core.HEAPU8.set(data, input);
    status = core._orvane_batch(input, data.length, utf8(sDate), utf8(sShortDate), mode);
    message = core.UTF8ToString(core._orvane_message());
    if (status !== 2) {
      // The Blob holds its own copy; the page gets the Blob itself.
      const at = core._orvane_batch_output();
      result = new Blob([core.HEAPU8.subarray(at, at + core._orvane_batch_output_size())], { type: "text/csv" });
    }
  } finally {
    for (const at of owned) core._free(at);
  }
  postMessage({ type: "done", status, message, result });
};
