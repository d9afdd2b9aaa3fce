// Runs the web edition's own WebAssembly, with no browser, on a table of
// inputs, and checks the reader's record as the page gets it: through the
// game's exports, once the run is over. The bytes the game had written are
// counted from the lengths of its texts in GBK, each line with its line break.
// Usage: node page_record_test.js GAME.wasm
"use strict";
const fs = require("fs");

const module_ = new WebAssembly.Module(fs.readFileSync(process.argv[2]));

// Runs the game on `input`, the bytes of a pipe that then ends, and returns
// the record its exports give.
function recordAfter(input) {
  let memory = null;
  let at = 0;  // how much of the input the game has read
  const stop = {};
  const buffers = (list, count) => {
    const view = new DataView(memory.buffer);
    return Array.from({length: count}, (_, i) =>
      [view.getUint32(list + 8 * i, true), view.getUint32(list + 8 * i + 4, true)]);
  };
  const system = {
    fd_read(fd, list, count, done) {
      let total = 0;
      for (const [address, length] of buffers(list, count)) {
        const piece = input.subarray(at, at + length);
        new Uint8Array(memory.buffer, address, piece.length).set(piece);
        at += piece.length;
        total += piece.length;
      }
      new DataView(memory.buffer).setUint32(done, total, true);
      return 0;
    },
    fd_write(fd, list, count, done) {
      const total = buffers(list, count).reduce((sum, [, length]) => sum + length, 0);
      new DataView(memory.buffer).setUint32(done, total, true);
      return 0;
    },
    fd_seek: () => 70,
    fd_close: () => 0,
    proc_exit() {
      throw stop;
    },
  };
  const game = new WebAssembly.Instance(module_, {wasi_snapshot_preview1: system});
  memory = game.exports.memory;
  try {
    game.exports._start();
  } catch (error) {
    if (error !== stop) throw error;
  }
  const reader = game.exports;
  return {
    name: reader.reading_name(),
    stopped: reader.reading_stopped(),
    question: reader.reading_question(),
    wantedMore: reader.reading_wanted_more(),
    kept: reader.reading_kept(),
    written: reader.reading_written() >>> 0,
    at: reader.reading_at() >>> 0,
    length: reader.reading_length() >>> 0,
  };
}

// The bytes of the texts the game writes before it reads, in GBK: each of
// the four prompts, 输入你的姓名： and the three after it, is 14; the lines
// of age one and two up to its question, with their line breaks, are 8, 9,
// 8 and 53. The answers of no to the questions of two, three and four, and
// the lines up to the next question, come to 15 + 8 + 27, 13 + 8 + 25 and
// 37 + 8 + 59.
const PROMPT = 14;
const AGE_TWO_ASKED = 4 * PROMPT + 8 + 9 + 8 + 53;
const AGE_FIVE_ASKED = AGE_TWO_ASKED + (15 + 8 + 27) + (13 + 8 + 25) + (37 + 8 + 59);

const MING = "\xD0\xA1\xC3\xF7";  // 小明 in GBK
const NO_STOP = {stopped: 0, question: 0, wantedMore: 0, kept: 0, written: 0, at: 0, length: 0};
const MAX = 2147483647;
const MIN = -2147483648;

// What the page must get after each input: a stop, as the record tells it.
const cases = [
  ["", {...NO_STOP, name: 1}],
  [`${MING}\n`, {...NO_STOP, name: 0}],
  [`${MING}\n6\n \n`, {...NO_STOP, name: 0}],
  [`${MING}\nMing\n`, {name: 0, stopped: 1, question: 0, wantedMore: 1, kept: 0,
                       written: 2 * PROMPT, at: 5, length: 0}],
  ["Li Ming\n", {name: 0, stopped: 1, question: 0, wantedMore: 1, kept: 0,
                 written: 2 * PROMPT, at: 3, length: 0}],
  [`${MING}\n\xA3\xB5\n`, {name: 0, stopped: 1, question: 0, wantedMore: 1, kept: 0,
                           written: 2 * PROMPT, at: 5, length: 0}],  // ５
  [`${MING}\n6\xB5\xE3\n`, {name: 0, stopped: 1, question: 0, wantedMore: 1, kept: 0,
                            written: 3 * PROMPT, at: 6, length: 0}],  // 6点
  [`${MING}\n6\n7\n7\n+`, {name: 0, stopped: 1, question: 1, wantedMore: 1, kept: 0,
                           written: AGE_TWO_ASKED, at: 11, length: 1}],
  ["a".repeat(300) + " x\n", {name: 0, stopped: 1, question: 0, wantedMore: 1, kept: 0,
                              written: 2 * PROMPT, at: 301, length: 0}],
  [`${MING}\n6\n7\n7\n\xCA\xC7\n`, {name: 0, stopped: 1, question: 1, wantedMore: 1, kept: 0,
                                   written: AGE_TWO_ASKED, at: 11, length: 0}],  // 是
  [`${MING}\n99999999999\n`, {name: 0, stopped: 1, question: 0, wantedMore: 1, kept: MAX,
                              written: 2 * PROMPT, at: 5, length: 11}],
  [`${MING}\n-99999999999\n`, {name: 0, stopped: 1, question: 0, wantedMore: 1, kept: MIN,
                               written: 2 * PROMPT, at: 5, length: 12}],
  // Over budget, or the last answer: the game wants nothing after it.
  [`${MING}\n6\n7\n99999999999\n`, {name: 0, stopped: 1, question: 0, wantedMore: 0, kept: MAX,
                                    written: 4 * PROMPT, at: 9, length: 11}],
  [`${MING}\n6\n7\n7\n0\n0\n0\n99999999999\n`,
   {name: 0, stopped: 1, question: 1, wantedMore: 0, kept: MAX, written: AGE_FIVE_ASKED,
    at: 17, length: 11}],
];

let failures = 0;
for (const [typed, expected] of cases) {
  const record = recordAfter(Buffer.from(typed, "latin1"));
  const wrong = Object.keys(expected).filter((fact) => record[fact] !== expected[fact]);
  if (wrong.length > 0) {
    failures++;
    const shown = JSON.stringify(typed).replace(/[\x80-\xff]/g,
      (byte) => "\\x" + byte.charCodeAt(0).toString(16).toUpperCase());
    console.error(`after ${shown}:`);
    for (const fact of wrong) console.error(`  ${fact}: ${record[fact]}, expected ${expected[fact]}`);
  }
}
console.log(`${cases.length - failures} of ${cases.length} inputs gave the page the record expected`);
process.exit(failures === 0 ? 0 : 1);
