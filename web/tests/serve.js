// A static file server for the web build on 127.0.0.1 (the browser tests and `make web-serve`).
//   node serve.js DIR [PORT]
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png' };

function serve(dir, port = 0) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const file = path.join(root, path.normalize(name === '/' ? '/kelvana.html' : name));
    // Only files inside the folder, never a path that climbs out of it.
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
      res.end(data);
    });
  });
  return new Promise((ready) => server.listen(port, '127.0.0.1', () => ready(server)));
}

module.exports = { serve };

if (require.main === module) {
  const dir = process.argv[2] || 'build-web';
  serve(dir, Number(process.argv[3] || 8080)).then((s) => {
    console.log(`Serving ${path.resolve(dir)} on http://127.0.0.1:${s.address().port}/kelvana.html (Ctrl+C stops)`);
  });
}
