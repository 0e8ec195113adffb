// Serves the built page (build/web/web/site, or the folder given) on
// 127.0.0.1 only, and prints the address. Used by `./run web` and the
// browser tests; any static file server will do as well.
//   node web/serve.mjs [--port N] [FOLDER]
import { createServer } from "node:http";
import { createReadStream, statSync } from "node:fs";
import { extname, join, normalize, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".gz": "application/gzip",
  ".ttf": "font/ttf",
  ".txt": "text/plain; charset=utf-8",
};

export function serve(root, port = 0) {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    let file = normalize(join(root, path));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    try {
      if (statSync(file).isDirectory()) file = join(file, "index.html");
      const { size, mtime } = statSync(file);
      // Browsers revalidate every file (no-cache); an unchanged one is not sent again.
      const modified = new Date(Math.floor(mtime.getTime() / 1000) * 1000);
      const since = Date.parse(request.headers["if-modified-since"] || "");
      if (!Number.isNaN(since) && since >= modified.getTime()) {
        response.writeHead(304).end();
        return;
      }
      response.writeHead(200, {
        "Content-Type": types[extname(file)] || "application/octet-stream",
        "Content-Length": size,
        "Cache-Control": "no-cache",
        "Last-Modified": modified.toUTCString(),
      });
      createReadStream(file).pipe(response);
    } catch {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
    }
  });
  return new Promise((done) => server.listen(port, "127.0.0.1", () => done(server)));
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let port = 8080;
  const i = args.indexOf("--port");
  if (i !== -1) {
    port = Number(args[i + 1]);
    args.splice(i, 2);
  }
  const here = fileURLToPath(new URL(".", import.meta.url));
  const root = resolve(args[0] || join(here, "..", "build", "web", "web", "site"));
  const server = await serve(root, port);
  console.log(`Varnel is served at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
}
