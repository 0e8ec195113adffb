// The conversion worker: converts pasted text or a file a block at a time
// (memory stays the same whatever the size of the file), reports progress,
// and hands back the converted bytes as a Blob made of the converted blocks.
"use strict";
importScripts("varnel.js", "varnel-module.js");

const BLOCK = 1 << 20;
// Converted bytes are gathered into a Blob every this many bytes, so that the
// browser can keep them out of the worker's memory (on disk when large).
const GATHER = 16 << 20;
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
  const stream = varnel.converter(job.from, job.to, job.legacyBytes);
  let parts = [];
  let partBytes = 0;
  const blobs = [];
  let outBytes = 0;
  const keep = (bytes) => {
    if (!bytes.length) return;
    parts.push(bytes);
    partBytes += bytes.length;
    outBytes += bytes.length;
    if (partBytes >= GATHER) {
      blobs.push(new Blob(parts));
      parts = [];
      partBytes = 0;
    }
  };
  try {
    for (let at = 0; at < size; at += BLOCK) {
      const block = new Uint8Array(await source.slice(at, at + BLOCK).arrayBuffer());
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
    result: new Blob([...blobs, ...parts]),
    inBytes: size,
    outBytes,
    seconds: (performance.now() - started) / 1000,
  };
}

onmessage = async (event) => {
  const job = event.data;
  if (!ready) ready = VarnelModule.load();
  try {
    postMessage(await convert(job));
  } catch (e) {
    postMessage({ id: job.id, failure: { code: "failed", message: String(e && e.message || e) } });
  }
};
