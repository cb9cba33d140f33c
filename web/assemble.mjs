// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Puts the page together: the template index.html with its style sheet, its
// script, the compiled core (WebAssembly inside), the batch and tree workers'
// sources and the acorn picture, all inline, and a Content-Security-Policy that lets
// exactly these inline parts run and forbids every request.
//
//   node assemble.mjs --core orvane_core.js --source web/ --acorn acorn.bmp --output index.html
import { createHash } from "node:crypto";
import { readFileSync, writeFileSync, renameSync } from "node:fs";
import { join } from "node:path";

const args = {};
for (let i = 2; i < process.argv.length; i += 2)
  args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
for (const name of ["core", "source", "acorn", "output"]) {
  if (!args[name]) {
    console.error(`assemble.mjs: --${name} is missing`);
    process.exit(2);
  }
}

const read = (path) => readFileSync(path, "utf8");
const source = (name) => read(join(args.source, name));

// A 24-bit uncompressed BMP as its width, height and RGBA pixels, top row
// first.
function decodeBmp(bytes) {
  const u32 = (at) => bytes.readUInt32LE(at);
  const i32 = (at) => bytes.readInt32LE(at);
  if (bytes.toString("latin1", 0, 2) !== "BM") throw new Error("acorn: not a BMP file");
  const offset = u32(10);
  const width = i32(18);
  const rawHeight = i32(22);
  const bits = bytes.readUInt16LE(28);
  const compression = u32(30);
  if (bits !== 24 || compression !== 0) throw new Error("acorn: not a 24-bit uncompressed BMP");
  const height = Math.abs(rawHeight);
  const stride = Math.ceil((width * 3) / 4) * 4;
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) {
    const row = rawHeight > 0 ? height - 1 - y : y; // bottom-up unless the height is negative
    for (let x = 0; x < width; ++x) {
      const s = offset + row * stride + x * 3;
      const d = (y * width + x) * 4;
      rgba[d] = bytes[s + 2];
      rgba[d + 1] = bytes[s + 1];
      rgba[d + 2] = bytes[s];
      rgba[d + 3] = 255;
    }
  }
  return { width, height, rgba };
}

// Inline scripts may not end the script element early.
const scriptSafe = (text) => text.replace(/<\/(script)/gi, "<\\/$1");

const acorn = decodeBmp(readFileSync(args.acorn));
const pieces = {
  style: source("page.css"),
  core: scriptSafe(read(args.core)),
  page: scriptSafe(source("page.js")),
  worker: scriptSafe(source("batch_worker.js")),
  tree: scriptSafe(source("tree.js")),
  treeWorker: scriptSafe(source("tree_worker.js")),
  acorn: `${acorn.width} ${acorn.height} ${acorn.rgba.toString("base64")}`,
};

const hash = (text) => `'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`;
const policy = [
  "default-src 'none'",
  // The core and the page's own script, and the compiling of the core's
  // WebAssembly; no eval.
  `script-src ${hash(pieces.core)} ${hash(pieces.page)} ${hash(pieces.tree)} 'wasm-unsafe-eval'`,
  `style-src ${hash(pieces.style)}`,
  // The batch and tree workers run from blob: URLs made of the page's own
  // text; the downloads are blob: URLs too.
  "worker-src blob:",
  "img-src 'none'",
  "connect-src 'none'",
  "base-uri 'none'",
  "form-action 'none'",
].join("; ");

let html = source("index.html");
const fill = (marker, text) => {
  if (!html.includes(marker)) throw new Error(`index.html lacks ${marker}`);
  html = html.replace(marker, () => text);
};
fill("@CONTENT_SECURITY_POLICY@", policy);
fill("/*@STYLE@*/", pieces.style);
fill("/*@CORE@*/", pieces.core);
fill("/*@PAGE@*/", pieces.page);
fill("/*@BATCH_WORKER@*/", pieces.worker);
fill("/*@TREE@*/", pieces.tree);
fill("/*@TREE_WORKER@*/", pieces.treeWorker);
fill("@ACORN@", pieces.acorn);

const temporary = `${args.output}.tmp`;
writeFileSync(temporary, html);
renameSync(temporary, args.output);
