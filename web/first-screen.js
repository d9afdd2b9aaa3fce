// Prints the first screen of a game compiled to standalone WebAssembly: what
// it writes before it first reads, decoded from GBK and escaped for HTML.
// The page is built with it, so that it opens on the game's own first screen
// before its WebAssembly is ready.
// Usage: node first-screen.js GAME.wasm >FIRST_SCREEN
"use strict";
const fs = require("fs");

const bytes = fs.readFileSync(process.argv[2]);
const written = [];
let memory = null;
const stop = {};  // thrown to end the run: at its first read, or its exit

// The game's buffers of a write: [address, length] pairs.
function buffers(list, count) {
  const view = new DataView(memory.buffer);
  const result = [];
  for (let i = 0; i < count; i++) {
    result.push([view.getUint32(list + 8 * i, true), view.getUint32(list + 8 * i + 4, true)]);
  }
  return result;
}

const system = {
  fd_read() {
    throw stop;
  },
  fd_write(fd, list, count, done) {
    let total = 0;
    for (const [address, length] of buffers(list, count)) {
      if (fd === 1) written.push(...new Uint8Array(memory.buffer, address, length));
      total += length;
    }
    new DataView(memory.buffer).setUint32(done, total, true);
    return 0;
  },
  fd_seek: () => 70,  // ESPIPE, as on the page
  fd_close: () => 0,
  proc_exit() {
    throw stop;
  },
};

WebAssembly.instantiate(bytes, {wasi_snapshot_preview1: system}).then(({instance}) => {
  memory = instance.exports.memory;
  try {
    instance.exports._start();
  } catch (error) {
    if (error !== stop) throw error;
  }
  const text = new TextDecoder("gbk", {fatal: true}).decode(Uint8Array.from(written));
  const escapes = {"&": "&amp;", "<": "&lt;", ">": "&gt;"};
  process.stdout.write(text.replace(/[&<>]/g, (character) => escapes[character]));
}).catch((error) => {
  console.error(`first-screen.js: ${error}`);
  process.exit(1);
});
