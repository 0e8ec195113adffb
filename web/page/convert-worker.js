// The conversion worker: converts pasted text or a file a block at a time
// (memory stays the same whatever the size of the file), reports progress,
// and hands back the converted bytes as a Blob made of the converted blocks.
"use strict";
importScripts("varnel.js", "varnel-module.js");

// Read and converted a block at a time; the next block is read while one
// converts.
const BLOCK = 4 << 20;
let ready = null;

function describe(error, to) {
  if (error.kind === "ill-formed") {
    return { code: "ill-formed", byte: error.byte };
  }
  return {
    code: "unencodable",
    character: error.character,
    line: error.line,
    column: error.column,
    converted: error.converted,
    to,
  };
}

// Whether the start of a file looks like binary data rather than text: a NUL
// byte, which no text in these encodings holds.
function looksBinary(bytes) {
  return bytes.indexOf(0) !== -1;
}

async function convert(job) {
  const varnel = await ready;
  const started = performance.now();
  const source = job.file || new Blob([job.text]);
  const size = source.size;
  if (job.file && size === 0) {
    return { id: job.id, failure: { code: "empty" } };
  }
  const read = (at) => {
    if (at >= size) return null;
    const bytes = source.slice(at, at + BLOCK).arrayBuffer();
    bytes.catch(() => {}); // told where it is awaited
    return bytes;
  };
  const stream = varnel.converter(job.from, job.to, job.legacyBytes);
  // Each block's output is copied once, out of the module's memory into a
  // Blob, which the browser may keep on disk when large.
  const blobs = [];
  let outBytes = 0;
  const keep = (bytes) => {
    if (!bytes.length) return;
    blobs.push(new Blob([bytes]));
    outBytes += bytes.length;
  };
  try {
    let next = read(0);
    for (let at = 0; at < size; at += BLOCK) {
      const block = new Uint8Array(await next);
      next = read(at + BLOCK);
      if (job.file && at === 0 && looksBinary(block.subarray(0, 65536))) {
        return { id: job.id, failure: { code: "binary" } };
      }
      const out = stream.feed(block);
      if (out === null) return { id: job.id, failure: describe(stream.error(), job.to) };
      keep(out);
      postMessage({ id: job.id, progress: Math.min(1, (at + block.length) / size) });
    }
    const rest = stream.finish();
    if (rest === null) return { id: job.id, failure: describe(stream.error(), job.to) };
    keep(rest);
  } finally {
    stream.free();
  }
  return {
    id: job.id,
    result: new Blob(blobs),
    inBytes: size,
    outBytes,
    seconds: (performance.now() - started) / 1000,
  };
}

// The first message may bring the module the page compiled.
onmessage = async (event) => {
  const job = event.data;
  if (job.compiled !== undefined) {
    ready = VarnelModule.load(job.compiled || undefined);
    ready.catch(() => {});
    return;
  }
  if (!ready) ready = VarnelModule.load();
  try {
    postMessage(await convert(job));
  } catch (e) {
    postMessage({ id: job.id, failure: { code: "failed", message: String(e && e.message || e) } });
  }
};
