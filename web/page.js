// The script of the childhood game's page: it runs the game's WebAssembly
// as a console would, types what the player enters, and shows what follows
// an ending. The build puts it into web/page.html's one script element
// (web/inline.cmake), so the page stays one file.
"use strict";
const consoleBox = document.getElementById("console");
const screen = document.getElementById("screen");
const entry = document.getElementById("entry");
const send = document.getElementById("send");
const after = document.getElementById("after");
const again = document.getElementById("again");
const share = document.getElementById("share");
const shared = document.getElementById("shared");
const link = document.getElementById("link");
const why = document.getElementById("why");
const said = document.getElementById("said");
const ending = document.getElementById("ending");
const trouble = document.getElementById("trouble");
const problem = document.getElementById("error");

// The game's WebAssembly, instantiated once (null until it is ready), and
// its memory and stack pointer as they are before it starts: each run
// starts from a copy of them, as a fresh instance would (the stack pointer
// is its only global).
let game = null;
let fresh = null;
let calls = null;  // the system calls of the run going on
let typed = [];    // every line the player has entered in this game
let shown = "";    // the text on the screen
let addressRead = "";  // the address as the page last read or wrote its lines

// Every two-byte GBK sequence decoded by the browser's own GBK decoder, in
// order (lead bytes 0x81 to 0xFE, each with trail bytes 0x40 to 0xFE but
// 0x7F): one character each, so a character's place gives its two bytes.
// Read in one call of the decoder the first time it is needed.
let gbkCharacters = null;
const gbkBytes = new Map();  // the characters looked up so far, with their bytes

function readGbkTable() {
  const sequences = [];
  for (let lead = 0x81; lead <= 0xfe; lead++) {
    for (let trail = 0x40; trail <= 0xfe; trail++) {
      if (trail !== 0x7f) sequences.push(lead, trail);
    }
  }
  gbkCharacters = new TextDecoder("gbk").decode(Uint8Array.from(sequences));
  if (gbkCharacters.length !== sequences.length / 2) {
    throw new Error("this browser's GBK decoder is not the standard one");
  }
}

// The two bytes of `character` in GBK, or "?" when GBK cannot hold it.
function gbkOf(character) {
  if (!gbkBytes.has(character)) {
    if (!gbkCharacters) readGbkTable();
    const place = character.length === 1 ? gbkCharacters.indexOf(character) : -1;
    const lead = 0x81 + Math.floor(place / 190);
    const column = place % 190;  // trail bytes 0x40 to 0x7E, then 0x80 to 0xFE
    gbkBytes.set(character, place < 0 ? [0x3f] : [lead, column + (column < 0x3f ? 0x40 : 0x41)]);
  }
  return gbkBytes.get(character);
}

// The bytes a GBK console would send for `text`.
function toGbk(text) {
  const bytes = [];
  for (const character of text) {
    const code = character.codePointAt(0);
    if (code < 0x80) bytes.push(code);
    else bytes.push(...gbkOf(character));
  }
  return bytes;
}

// Thrown by the game's exit to end its run.
const exited = {};

// Runs the game afresh on `lines`, handing it at most one line a read as a
// terminal does, and returns the screen a console shows at that point:
// `parts`, the game's output and the player's lines (`answer`) where they
// were read, in order; `waiting`, true when the game asks for a line not
// typed yet (the screen stops there, the game is told its input has ended,
// and what it writes after is not shown); `used`, how many of the lines it
// read; `written`, the bytes of all the output shown, and `writes`, where
// each write ends in them (the game writes what it asks with, a prompt or a
// question, in one write before the read); `handed`, how many of those
// bytes had been written when each line was handed to the game; and what
// the game's reader tells of its reading (readerRecord). The game always
// gives the same output for the same input, so this is the screen of the
// one game the player is playing.
function play(lines) {
  const decoder = new TextDecoder("gbk");
  const parts = [];
  const output = [];   // bytes written since the last line was read
  const written = [];  // every byte written and shown
  const writes = [];   // where each write ends in them
  const handed = [];   // how many had been written as each line was handed over
  let waiting = false;
  let next = 0;        // the next line to hand over
  let pending = null;  // the bytes of the line being read, or null between reads
  let at = 0;          // how many of them the game has taken
  let memory = null;

  function endOutput() {
    if (output.length === 0) return;
    parts.push({text: decoder.decode(Uint8Array.from(output), {stream: true}), answer: false});
    output.length = 0;
  }

  // The game's buffers of a read or write: [address, length] pairs.
  function buffers(list, count) {
    const view = new DataView(memory.buffer);
    const result = [];
    for (let i = 0; i < count; i++) {
      result.push([view.getUint32(list + 8 * i, true), view.getUint32(list + 8 * i + 4, true)]);
    }
    return result;
  }

  // The five calls the game makes of its system, as WASI defines them; each
  // returns 0 for success or an error number.
  const system = {
    fd_read(fd, list, count, done) {
      let total = 0;
      if (fd === 0 && !waiting && pending === null) {
        if (next === lines.length) {
          waiting = true;  // the game reads end of input, and nothing it writes is shown
        } else {
          endOutput();
          parts.push({text: lines[next] + "\n", answer: true});
          handed.push(written.length);
          pending = toGbk(lines[next] + "\n");
          at = 0;
          next++;
        }
      }
      for (const [address, length] of fd === 0 && pending !== null ? buffers(list, count) : []) {
        const piece = pending.slice(at, at + length);
        new Uint8Array(memory.buffer, address, piece.length).set(piece);
        at += piece.length;
        total += piece.length;
        if (at === pending.length) {
          pending = null;  // this read ends with the line
          break;
        }
      }
      new DataView(memory.buffer).setUint32(done, total, true);
      return 0;
    },
    fd_write(fd, list, count, done) {
      let total = 0;
      for (const [address, length] of buffers(list, count)) {
        if (fd === 1 && !waiting) {
          const bytes = new Uint8Array(memory.buffer, address, length);
          output.push(...bytes);
          written.push(...bytes);
        }
        total += length;
      }
      if (fd === 1 && !waiting) writes.push(written.length);
      new DataView(memory.buffer).setUint32(done, total, true);
      return 0;
    },
    fd_seek: () => 70,  // ESPIPE: the console's streams cannot seek
    fd_close: () => 0,
    proc_exit: () => { throw exited; },
  };

  calls = system;
  memory = game.exports.memory;
  new Uint8Array(memory.buffer).set(fresh.memory);
  game.exports.stackRestore(fresh.stack);
  try {
    game.exports._start();
  } catch (error) {
    if (error !== exited) throw error;
  }
  endOutput();
  return {
    parts: parts,
    waiting: waiting,
    used: next,
    written: written,
    writes: writes,
    handed: handed,
    reader: readerRecord(),
  };
}

// What the game's reader kept of the run just ended, asked of the game
// itself (console.h says what each fact means): whether the read going on,
// or last begun, is the name's; and `stop`, where its reading stopped and
// why, or null when no read failed on what was typed. A stop kept 0 for a
// word, and the nearest limit for a number out of range.
function readerRecord() {
  const reader = game.exports;
  return {
    name: reader.reading_name() === 1,
    stop: reader.reading_stopped() !== 1 ? null : {
      outOfRange: reader.reading_kept() !== 0,
      question: reader.reading_question() === 1,
      wantedMore: reader.reading_wanted_more() === 1,
      kept: reader.reading_kept(),
      written: reader.reading_written() >>> 0,
      at: reader.reading_at() >>> 0,
      length: reader.reading_length() >>> 0,
    },
  };
}

// The lines kept in the page's address: each followed by a line feed,
// percent-encoded, after the "#". Any other fragment gives the lines its
// text makes, or none when it is not percent-encoded text.
function linesInAddress() {
  addressRead = location.href;
  let text;
  try {
    text = decodeURIComponent(location.hash.slice(1));
  } catch (error) {
    return [];
  }
  const lines = text.split("\n");
  if (lines[lines.length - 1] === "") lines.pop();
  return lines;
}

// The page's own address with the lines typed so far: the link that replays
// this game.
function gameAddress() {
  const address = location.pathname + location.search;
  const fragment = typed.map((line) => encodeURIComponent(line + "\n")).join("");
  return new URL(fragment ? address + "#" + fragment : address, location.href).href;
}

// Writes the lines typed so far into the address, unless the address has
// changed since the page last read or wrote it: a link followed meanwhile is
// the player's, and its own hashchange shows its game.
function keepLinesInAddress() {
  if (location.href !== addressRead) return;
  history.replaceState(null, "", gameAddress());
  addressRead = location.href;
}

// Shows what went wrong on the page; the game cannot go on, nor start again.
function fail(error) {
  enableEntry(false);
  showEnding(false);
  problem.textContent = String(error);
  trouble.hidden = false;
}

// Asks a phone for the keyboard of the game's next read: text for the name,
// digits for every read after it. The game tells, after a run, which read
// it is at (`name`, see readerRecord).
function chooseKeyboard(name) {
  entry.inputMode = name ? "text" : "numeric";
}

// Lets the player type and send a line, or not.
function enableEntry(enabled) {
  entry.disabled = !enabled;
  send.disabled = !enabled;
}

// Shows what follows an ending, or hides it: why the reading stopped, when
// `stop` (see stoppedAt) says where, the two buttons and the piece a screen
// reader speaks; hidden, the share's line and link go with them.
function showEnding(ended, stop = null) {
  again.hidden = !ended;
  share.hidden = !ended;
  why.hidden = !ended || stop === null;
  why.replaceChildren(...(why.hidden ? [] : explained(stop)));
  if (!ended) {
    said.replaceChildren();
    shared.hidden = true;
    link.hidden = true;
    return;
  }
  const piece = ending.content.firstElementChild.cloneNode(true);
  if (stop) piece.prepend(...explained(stop), " ");
  // The same ending shown again is not news.
  if (said.textContent !== piece.textContent) said.replaceChildren(piece);
}

// What the player typed, as an element of the page: set apart, and marked
// with the language its letters are in, for a screen reader's voice.
function typedText(text) {
  const span = document.createElement("span");
  span.className = "answer";
  span.textContent = text;
  if (/[\u3400-\u9fff\uf900-\ufaff]/.test(text)) span.lang = "zh-CN";
  else if (/[A-Za-z]/.test(text)) span.lang = "en";
  return span;
}

// Adds `text` to `news`: set apart when it is a line the player typed.
function append(news, text, answer) {
  news.append(answer ? typedText(text) : text);
}

// A new element for what one Enter adds to the screen. A screen reader
// speaks each addition to the log once, as a whole, when the addition is an
// element of its own in the browser's accessibility tree, as an inline
// paragraph is (a plain span is not); text added beside the text already
// there has Chromium speak the whole screen again.
function newsElement() {
  const news = document.createElement("span");
  news.setAttribute("role", "paragraph");
  return news;
}

// The screen shown as the page opens, or as another game takes its place,
// is not news to speak: the log stays silent until the player's Enter.
function silently() {
  screen.setAttribute("aria-live", "off");
  entry.removeAttribute("aria-description");
}

// From the player's Enter on, a screen reader speaks what the screen adds.
function aloud() {
  screen.setAttribute("aria-live", "polite");
  entry.removeAttribute("aria-description");
}

// While the log is silent, the field's description tells a screen reader
// the line the game asks with, which a sighted player reads beside it (or,
// for a yes or no, just above it): the screen's last line that is not empty.
function describeField() {
  if (screen.getAttribute("aria-live") === "off") {
    const asked = shown.trimEnd();
    entry.setAttribute("aria-description", asked.slice(asked.lastIndexOf("\n") + 1));
  }
}

// Shows the game as it stands after the lines typed so far, with the
// player's lines set apart, and keeps those lines in the address; or, when
// the run fails, what went wrong.
function show() {
  let result;
  try {
    result = play(typed);
  } catch (error) {
    fail(error);
    return;
  }
  typed = typed.slice(0, result.used);
  // Not in the way of the answer on screen: just after it.
  setTimeout(keepLinesInAddress, 0);

  const text = result.parts.map((part) => part.text).join("");
  let from = 0;  // how much of the new text is on the screen already
  if (text.startsWith(shown)) {
    from = shown.length;
  } else {
    screen.textContent = "";
  }
  const news = newsElement();
  let start = 0;
  for (const part of result.parts) {
    const end = start + part.text.length;
    if (end > from) append(news, part.text.slice(Math.max(from - start, 0)), part.answer);
    start = end;
  }
  if (news.firstChild) screen.append(news);
  shown = text;
  screen.hidden = false;

  // The newest text stays in sight, as a terminal keeps its last line. After
  // an ending the screen keeps it, and the focus does not go to a button:
  // one Enter too many must not start a new game before the ending is read
  // (the hidden field's focus goes back to the page). The buttons come just
  // after the ending's frame, which they would only slow. Chromium's Tab
  // starts from the element last scrolled into view, so the buttons come
  // into view by their box: the first Tab reaches 再玩一次, not the button
  // after it.
  entry.hidden = !result.waiting;
  send.hidden = entry.hidden;
  if (result.waiting) {
    showEnding(false);
    enableEntry(true);
    chooseKeyboard(result.reader.name);
    describeField();
    if (document.activeElement !== entry) entry.focus();
    entry.scrollIntoView({block: "nearest"});
  } else {
    consoleBox.scrollIntoView({block: "end"});
    const lines = typed;
    setTimeout(() => {
      try {
        showEnding(entry.hidden, entry.hidden ? stoppedAt(lines, result) : null);
      } catch (error) {
        fail(error);
        return;
      }
      if (entry.hidden) after.scrollIntoView({block: "nearest"});
    }, 0);
  }
}

// Why the game's reading of `lines` stopped early, for `result`, an ending
// that play(lines) gave, as the game's reader tells it: {typed, word,
// asked, typedAt, question, kept, outOfRange}, the line typed, the word in
// it where a number was due (or the number too large or too small for the
// game), the line the game asked for that number with, the line it asked
// with when that line was typed (null when it is the same read), whether
// that was a question, and what the game kept (0, or the nearest limit); or
// null when every number the game wanted was there. A word failed the very
// read that wanted a number; a number too large or too small was still
// taken, as the limit, so it tells of a stop only where the game wanted
// more after it.
function stoppedAt(lines, result) {
  const stop = result.reader.stop;
  if (result.waiting || stop === null || (stop.outOfRange && !stop.wantedMore)) return null;
  // The line that holds the byte where the word began, and the word's
  // characters in it: those that hold its bytes.
  let line = 0;
  let start = stop.at;  // the word's first byte, in its line
  while (start >= toGbk(lines[line] + "\n").length) start -= toGbk(lines[line++] + "\n").length;
  const characters = Array.from(lines[line]);
  let first = 0;
  for (let byte = 0; byte < start; first++) byte += toGbk(characters[first]).length;
  let end = first;
  for (let byte = 0; byte < stop.length && end < characters.length; end++) {
    byte += toGbk(characters[end]).length;
  }
  // A word runs on to the next blank, which the game read no further than
  // its sign: the game says which bytes are blanks.
  while (!stop.outOfRange && end < characters.length &&
         game.exports.reading_blank(toGbk(characters[end])[0]) !== 1) {
    end++;
  }
  // The line typed was handed to an earlier read where less had been
  // written by then: the word was left over from it.
  const typedAt = result.handed[line];
  return {
    typed: lines[line],
    word: characters.slice(first, end).join(""),
    asked: askedBefore(result, stop.written),
    typedAt: typedAt < stop.written ? askedBefore(result, typedAt) : null,
    question: stop.question,
    kept: stop.kept,
    outOfRange: stop.outOfRange,
  };
}

// The line the game asked with when `written` bytes were on the screen: the
// last line of its last write before that point.
function askedBefore(result, written) {
  let from = 0;
  for (const write of result.writes) {
    if (write < written) from = write;
  }
  const asked = new TextDecoder("gbk")
    .decode(Uint8Array.from(result.written.slice(from, written))).trimEnd();
  return asked.slice(asked.lastIndexOf("\n") + 1);
}

// `text`, cut short past 16 characters.
function shortened(text) {
  const characters = Array.from(text);
  return characters.length > 16 ? characters.slice(0, 16).join("") + "…" : text;
}

// A piece of Chinese text in an English sentence, marked as such.
function inChinese(text) {
  const span = document.createElement("span");
  span.lang = "zh-CN";
  span.textContent = text;
  return span;
}

// Why the game stopped reading, as stoppedAt found it: the nodes that say
// it in both languages. First what the game read, and at which line it
// asked; then why that counted as it did, each fact in a clause of its
// own; then that the game read nothing more.
function explained(stop) {
  const word = () => typedText(shortened(stop.word));
  const typed = () => typedText(shortened(stop.typed));
  const chinese = [`游戏问“${stop.asked}”时，`];
  const english = ["The game asked “", inChinese(stop.asked), "” and "];
  if (stop.typedAt !== null) {
    chinese.push("读到的是“", word(), `”：它是你回答“${stop.typedAt}”时输入的“`, typed(),
                 "”里剩下的。");
    english.push("read “", word(), "”, left over from “", typed(), "”, which you typed at “",
                 inChinese(stop.typedAt), "”.");
  } else if (stop.word !== stop.typed) {
    chinese.push("读到的是你输入的“", typed(), "”里的“", word(), "”。");
    english.push("read “", word(), "” in what you typed, “", typed(), "”.");
  } else {
    chinese.push("你输入的是“", word(), "”。");
    english.push("you typed “", word(), "”.");
  }
  if (!stop.outOfRange) {
    // At a question the numbers given as examples are answers.
    const [counted, examples] = stop.question ? [["“否”", "a no"], ["1、0", "1 or 0"]]
                                              : [[" 0", "0"], ["6、12", "6 or 12"]];
    chinese.push("游戏不认“", word(), `”，它只认 ${examples[0]} 这样的数（要用英文输入法打），`,
                 `所以把它当作${counted[0]}。`);
    english.push(" The game does not see “", word(), "” as a number: it knows only numbers " +
                 `such as ${examples[1]} (typed in English input mode), so it counted it as ` +
                 `${counted[1]}.`);
  } else {
    const large = stop.kept > 0;
    const grouped = stop.kept.toLocaleString("en-US");  // with commas, for English
    chinese.push(large ? "这个数太大了，游戏最大只能记到 " : "这个数太小了，游戏最小只能记到 ",
                 `${stop.kept}（${large ? "" : "负 "}21 亿多），就按 ${stop.kept} 算`,
                 large && !stop.question ? "，这比 20 大得多（见规则里“最多 20”那条）。" : "。");
    english.push(large ? " That number is too large: the largest number the game can remember is "
                       : " That number is too small: the smallest number the game can remember is ",
                 `${grouped} (${large ? "over two billion" : "below minus two billion"}), ` +
                 `so it used ${grouped} instead`,
                 large && !stop.question ? ", which is far more than 20 (see the rule about 20)." : ".");
    if (stop.question) {
      chinese.push("它不是 1，所以这个回答算“否”。");
      english.push(" That is not 1, so the answer counted as a no.");
    }
  }
  chinese.push("之后游戏不再等你输入，自己走到了结局（见规则的最后一条）。");
  english.push(" After that, the game stopped waiting for you to type and went on to its " +
               "ending by itself (see the last rule).");
  const inEnglish = document.createElement("span");
  inEnglish.lang = "en";
  inEnglish.append(...english);
  return [...chinese, document.createElement("br"), inEnglish];
}

// Until the game is ready: a fresh game's first screen, which the build
// wrote into the page, with the field ready for lines typed ahead; or, for a
// game kept in the address, nothing, rather than a screen of another game.
function prepare() {
  silently();
  typed = linesInAddress();
  const newGame = typed.length === 0;
  shown = newGame ? firstScreen : "";
  screen.textContent = shown;
  screen.hidden = !newGame;
  enableEntry(newGame);
  chooseKeyboard(newGame);  // a fresh game reads the name first
  if (newGame) {
    describeField();
    entry.focus();
  }
}

// A line typed before the game is ready: echoed as a terminal echoes what is
// typed ahead, and kept, in the address too, for the game to read.
function typeAhead(line) {
  const news = newsElement();
  append(news, line + "\n", true);
  screen.append(news);
  shown += line + "\n";
  // The game, not ready yet, cannot tell which read comes next: a line typed
  // ahead is taken for the name. A blank one leaves the name still due, and
  // the game says so once it is ready.
  chooseKeyboard(false);
  setTimeout(keepLinesInAddress, 0);
  entry.scrollIntoView({block: "nearest"});
}

// Starts the game from the lines in the address (none for a fresh game).
function restore() {
  silently();
  typed = linesInAddress();
  shown = "";
  screen.textContent = "";
  show();
}

// Sends the line in the field to the game, or keeps it for the game until
// the game is ready.
function sendLine() {
  const line = entry.value;
  entry.value = "";
  aloud();
  typed.push(line);
  if (game) show();
  else typeAhead(line);
}

// Enter sends the line, unless it only ends a composition of the input method:
// the engine marks that Enter with isComposing, or, as Safari does, with the
// key code 229.
entry.addEventListener("keydown", (event) => {
  if (event.key !== "Enter" || event.isComposing || event.keyCode === 229) return;
  event.preventDefault();
  sendLine();
});

// The send button is for a phone's digit keyboard, which has no Enter. A
// press on it leaves the focus, and the keyboard, in the field.
send.addEventListener("mousedown", (event) => event.preventDefault());
send.addEventListener("click", sendLine);

again.addEventListener("click", () => {
  history.replaceState(null, "", location.pathname + location.search);
  restore();
});

// Says under the buttons what sharing did, `chinese` and then `english`,
// and that whoever opens the link sees all that was typed: the English
// marked as such, so that a screen reader speaks each in its own voice.
function sayShared(chinese, english) {
  const inEnglish = document.createElement("span");
  inEnglish.lang = "en";
  inEnglish.textContent = english + " Whoever opens the link sees everything you typed, your name too.";
  shared.replaceChildren(chinese + "打开这个链接的人，都能看到你输入的全部内容，包括姓名。", inEnglish);
}

// Hands the link that replays this game to the system's share sheet, and
// does no more if the player closes it; where there is none, or it fails
// otherwise, copies the link and says so; where that fails too, shows it
// selected, for the player to copy. The page sends nothing itself.
share.addEventListener("click", async () => {
  const address = gameAddress();
  if (navigator.share) {
    // Said before the sheet opens, over the page: a phone's leaves the
    // page's upper part in sight, a computer's most of it.
    sayShared("你分享的是这一局的链接。",
              "You are sharing the link to this game.");
    link.hidden = true;
    shared.hidden = false;
    try {
      await navigator.share({title: document.title, url: address});
      return;
    } catch (error) {
      if (error.name === "AbortError") return;  // the player closed the sheet
    }
  }
  try {
    // Browsers do not let a page served over plain http write here.
    await navigator.clipboard.writeText(address);
    sayShared("链接已复制到剪贴板，粘贴发给朋友，朋友打开就能看到你这一局。",
              "The link is copied to the clipboard. Paste it into a message to a friend, and when they open it they will see your game.");
    link.hidden = true;
  } catch (error) {
    sayShared("没能自动复制。这一局的链接就在下面，已经替你选中了，把整条链接复制下来发给朋友吧。",
              "The link could not be copied automatically. It is shown below, already selected: copy the whole link and send it to a friend.");
    link.textContent = address;
    link.hidden = false;
    getSelection().selectAllChildren(link);
  }
  shared.hidden = false;
});

window.addEventListener("hashchange", () => {
  if (game) restore();
  else prepare();
});

// The first screen is shown as the page is read, so that its first paint
// holds it. The WebAssembly is instantiated once, after that paint (a
// frame's animation callback comes before its paint, a timer it sets after;
// a page that paints no frame, in a tab out of sight, loads after a while
// all the same), and then plays the lines typed so far; the GBK table is
// read after that, before the player has typed much more. A game kept in
// the address has no first screen to paint, and loads at once: its field
// then takes the focus while the browser still loads the page, as a fresh
// game's does, which is when Orca in Firefox speaks it (given a moment
// later, it may say only that the page has loaded).
const firstScreen = screen.textContent;
let loading = false;
prepare();
if (typed.length > 0) loadOnce();
requestAnimationFrame(() => setTimeout(loadOnce, 0));
setTimeout(loadOnce, 300);

function loadOnce() {
  if (loading) return;
  loading = true;
  load().catch(fail);
}

async function load() {
  const base64 = document.getElementById("wasm").textContent.trim();
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const forward = {};
  for (const name of ["fd_read", "fd_write", "fd_seek", "fd_close", "proc_exit"]) {
    forward[name] = (...args) => calls[name](...args);
  }
  game = (await WebAssembly.instantiate(bytes, {wasi_snapshot_preview1: forward})).instance;
  fresh = {memory: new Uint8Array(game.exports.memory.buffer).slice(), stack: game.exports.stackSave()};
  screen.removeAttribute("aria-busy");
  show();
  setTimeout(() => { if (!gbkCharacters) readGbkTable(); }, 0);
}
