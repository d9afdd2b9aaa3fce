#!/usr/bin/python3
"""Plays the web edition as a player would in each browser engine, Chromium,
WebKit and Firefox (see browsers.py), and checks that for every table row
the page's screen is what a console shows for the same typed lines. The
console's screen comes from the real native game, handed one line whenever
it waits for input, with each line echoed where a terminal echoes it.

The bytes that what a player types reaches the game as come from BYTES_PAGE,
the same page around a stand-in game that writes them in hex.

Usage: web_test.py NATIVE_GAME PAGE BYTES_PAGE [ENGINE ...] [-k PATTERN]
(engines: chromium, webkit, firefox, all three when none is named; WebKit
needs an X display: run under xvfb-run; -k runs only the tests whose names
hold PATTERN, as unittest's own -k does)
Saves phone-sized screenshots beside the page, one an engine and colour
scheme: childhood-phone-ENGINE-light.png, childhood-phone-ENGINE-dark.png.
"""
import array
import base64
import fcntl
import functools
import hashlib
import html.parser
import http.server
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import termios
import threading
import time
import unittest
from urllib.parse import quote

import browsers


NATIVE_GAME = None
PAGE = None
BYTES_PAGE = None

# The shortest whole game: over the budget, it ends after the four prompts.
# Every test that needs a game that has ended plays it, so that under a new
# budget those tests change only in these numbers.
# rule: budget: one point over
OVER_BUDGET = ["Ming", "7", "7", "7"]

# Whole games, as lines typed at the prompts.
GAMES = [
    # rule: budget: a total of exactly the budget
    # rule: survival limit: strength one above the limit at year 4's check
    ("a Chinese name, all no: grows up by dodging", ["李明", "6", "7", "7", "0", "0", "0", "0"]),
    ("over budget", OVER_BUDGET),
    # rule: survival limit: intelligence and agility under the limit
    # rule: budget: a total of exactly the budget
    ("left brain at year 1", ["Ming", "30", "-10", "0"]),
    # rule: survival limit: strength at the limit as typed, the others one above
    ("illness at year 1", ["Ming", "4", "5", "5"]),
    # rule: survival limit: agility at the limit as typed, the others one above
    ("slow reactions at year 1", ["Ming", "5", "4", "5"]),
    # rule: survival limit: each attribute one above the limit as typed
    ("ate it: left brain at year 2", ["Ming", "5", "5", "5", "1"]),
    # rule: budget: a total of exactly the budget
    ("gave the monster away", ["Ming", "6", "7", "7", "0", "1"]),
    # rule: survival limit: each attribute one above the limit as typed
    ("truancy: left brain at year 4", ["Ming", "5", "5", "5", "0", "0", "1"]),
    # rule: survival limit: strength one above the limit at year 4's check
    ("rammed with agility 6", ["Ming", "6", "6", "6", "0", "0", "0", "0"]),
    # rule: survival limit: strength one above the limit at year 4's check
    ("fought back", ["Ming", "6", "6", "6", "0", "0", "0", "1"]),
    ("several numbers on one line", ["Ming", "6 7 7", "0 0 0 0"]),
    ("a two-word name", ["Li Ming"]),
    ("a non-number", ["Ming", "6", "7", "seven"]),
    # rule: survival limit: strength at the limit at year 4's check
    ("1x is yes, then x fails the next read", ["Ming", "6", "6", "6", "1x"]),
    ("an empty line is waited past", ["", "Ming", "", "6", "7", "7", "0", "0", "0", "1"]),
    ("still waiting for the agility", ["明", "6"]),
    ("lines past an ending, which no game reads", OVER_BUDGET + ["0", "1"]),
]

# What the page says under its title, one rule a line: the name is one word,
# and a second word, read as the strength, is no number, so the strength is
# 0 and the character dies at age one; which digits make numbers, and where
# the 点 of 6点 goes; the budget, and what more does; the yes/no rule; and
# a word where a number is due counts as 0 and ends the reading, every later
# question a no. The same in English, behind a disclosure the reader opens.
RULES = [
    "姓名别带空格：输入 Li Ming，Ming 会被当成你填的力量；它不是数字，算 0，你一岁就会死。",
    "数字要用英文输入法打，比如 6、12；中文输入法打的“５”（看着像 5）和汉字“六”都不算。力量填“6点”，"
    "“点”会被当成敏捷，算 0（见最后一条）。",
    "力量、敏捷、智力加起来最多 20，多了马上就输。",
    "回答问题时，1 算“是”，别的数字算“否”；打“是”字也算“否”（见最后一条）。",
    "要填数字的地方填了别的东西，就算 0；填了太大的数，就按游戏能记住的最大数算。不管哪种，游戏都不再等你输入："
    "还没填的数都算 0，后面的问题都算“否”，游戏自己走到结局。",
]
RULES_IN_ENGLISH = [
    "The game speaks Chinese. It asks for your name (姓名), then for a number for each of your "
    "strength (力量), agility (敏捷, how quick you are) and intelligence (智力, how clever you "
    "are), then asks a yes/no question at each age from two to five.",
    "Type your name as one word, with no space. If you type Li Ming, the game takes Ming as your "
    "strength. Ming is not a number, so it counts as 0, and you die at age one.",
    "Type numbers such as 6 or 12 in English input mode, with Chinese typing switched off. The "
    "５ that Chinese typing gives looks like 5, but it is not a number to the game, and the "
    "Chinese character 六 (six) is not one either. Type the number alone: if you type 6点 "
    "(6 points) for your strength, the 6 is your strength, and the game takes the 点 as your "
    "agility, which counts as 0 (see the last rule).",
    "Your strength, agility and intelligence together must be 20 or less. If they add up to "
    "more than 20, you lose straight away.",
    "To answer a question, type 1 for yes, and any other number, such as 0, for no. A word such "
    "as yes, or 是, counts as no (see the last rule).",
    "If you type something that is not a number where the game wants a number, it counts as 0. "
    "If you type a number that is too large, the game uses the largest number it can remember "
    "instead. Either way, the game then stops waiting for you to type: from then on, every "
    "number it asks for counts as 0, every question counts as no, and the game goes on to its "
    "ending by itself.",
]

# What the page says when the game cannot run, above the error itself.
TROUBLE = ("游戏无法运行。请用最新版的 Chrome、Edge、Firefox、Safari 或手机自带的浏览器"
           "打开本页；在微信里打开时，请点右上角的“…”，选择在浏览器中打开。"
           "The game could not run: open this page in an up-to-date Chrome, Edge, Firefox "
           "or Safari, or your phone's own browser; in WeChat, tap “…” at the top right "
           "and choose to open the page in your browser.")

# What the page says as it hands the link to a game to the share sheet, when
# it has copied the link, and when it shows the link for the player to copy.
# Each says that whoever opens the link sees all that was typed, the name too.
COPIED = ("链接已复制到剪贴板，粘贴发给朋友，朋友打开就能看到你这一局。打开这个链接的人，都能看到你输入的全部内容，包括姓名。"
          "The link is copied to the clipboard. Paste it into a message to a friend, and when "
          "they open it they will see your game. Whoever opens the link sees everything you "
          "typed, your name too.")
SHARING = ("你分享的是这一局的链接。打开这个链接的人，都能看到你输入的全部内容，包括姓名。"
           "You are sharing the link to this game. Whoever opens the link sees everything you "
           "typed, your name too.")
COPY_IT = ("没能自动复制。这一局的链接就在下面，已经替你选中了，把整条链接复制下来发给朋友吧。"
           "打开这个链接的人，都能看到你输入的全部内容，包括姓名。"
           "The link could not be copied automatically. It is shown below, already selected: "
           "copy the whole link and send it to a friend. Whoever opens the link sees everything "
           "you typed, your name too.")


def why(asked, word, typed, typed_at, counted):
    """What the page says after an ending when `word` stood where the game
    asked for a number with the line `asked`: in the line `typed` (None when
    the line is the word itself), typed at the line `typed_at` when the word
    was left over from an earlier read (else None); read as 0 ("0", an
    attribute) or as no ("no", an answer); or, where `word` is a number too
    large or too small, kept as the nearest limit (`counted`, for an
    attribute, or "no")."""
    if typed_at:
        read = (f"读到的是“{word}”：它是你回答“{typed_at}”时输入的“{typed}”里剩下的。",
                f"read “{word}”, left over from “{typed}”, which you typed at “{typed_at}”.")
    elif typed:
        read = (f"读到的是你输入的“{typed}”里的“{word}”。", f"read “{word}” in what you typed, “{typed}”.")
    else:
        read = (f"你输入的是“{word}”。", f"you typed “{word}”.")
    limit = None
    if re.fullmatch("[+-]?[0-9]+", word):
        limit, grouped = (("-2147483648", "-2,147,483,648") if word.startswith("-")
                          else ("2147483647", "2,147,483,647"))
    if limit is None:
        zero, like = ((("“否”", "a no"), ("1、0", "1 or 0")) if counted == "no"
                      else ((" 0", "0"), ("6、12", "6 or 12")))
        because = (f"游戏不认“{word}”，它只认 {like[0]} 这样的数（要用英文输入法打），所以把它当作{zero[0]}。",
                   f" The game does not see “{word}” as a number: it knows only numbers such as "
                   f"{like[1]} (typed in English input mode), so it counted it as {zero[1]}.")
    else:
        if limit.startswith("-"):
            size = ("小", "负 21 亿多", "too small", "smallest", "below minus two billion")
        else:
            size = ("大", "21 亿多", "too large", "largest", "over two billion")
        # At an attribute, the top limit is said to be far above the budget.
        over = limit[0] != "-" and counted != "no"
        because = (f"这个数太{size[0]}了，游戏最{size[0]}只能记到 {limit}（{size[1]}），就按 {limit} 算"
                   + ("，这比 20 大得多（见规则里“最多 20”那条）。" if over else "。"),
                   f" That number is {size[2]}: the {size[3]} number the game can remember is "
                   f"{grouped} ({size[4]}), so it used {grouped} instead"
                   + (", which is far more than 20 (see the rule about 20)." if over else "."))
        if counted == "no":
            because = (because[0] + "它不是 1，所以这个回答算“否”。",
                       because[1] + " That is not 1, so the answer counted as a no.")
    return (f"游戏问“{asked}”时，{read[0]}{because[0]}之后游戏不再等你输入，自己走到了结局"
            f"（见规则的最后一条）。The game asked “{asked}” and {read[1]}{because[1]} After that, "
            "the game stopped waiting for you to type and went on to its ending by itself "
            "(see the last rule).")


# Games where a word stands where a number is due, as a player who types a
# number their own way meets it: what, the lines typed, the lines the game
# has read when the word's read is due (the native game then waits with the
# line it asks for that number), and the word the page names, the line it
# is in (None when that is the word itself), and what it counted as. A
# number too large or too small for the game stops its reading as a word
# does, and is named as one.
WORDS = [
    ("a full-width digit", ["小明", "５"], ["小明"], "５", None, "0"),
    ("a Chinese numeral", ["小明", "六"], ["小明"], "六", None, "0"),
    ("a number with its unit: 6 is the strength, 点 the agility", ["小明", "6点"], ["小明", "6"],
     "点", "6点", "0"),
    ("a pinyin name with a space", ["Li Ming"], ["Li"], "Ming", "Li Ming", "0"),
    # rule: budget: a total of exactly the budget
    ("是 at age two's question", ["小明", "6", "7", "7", "是"], ["小明", "6", "7", "7"], "是", None, "no"),
    ("a sign with no digit, typed after two numbers on its line", ["Ming", "6 7 +"], ["Ming", "6", "7"],
     "+", "6 7 +", "0"),
    ("a sign and a word after a number", ["Ming", "6-x"], ["Ming", "6"], "-x", "6-x", "0"),
    ("a word with more typed after it", ["Ming", "6 六 7"], ["Ming", "6"], "六", "6 六 7", "0"),
    ("a word first on its line, more after it", ["小明", "六 7"], ["小明"], "六", "六 7", "0"),
    # rule: survival limit: strength at the limit at year 4's check
    ("1x: a yes, then x at the next question", ["Ming", "6", "6", "6", "1x"],
     ["Ming", "6", "6", "6", "1"], "x", "1x", "no"),
    # The note cuts a word past 16 characters: one of 16 stands whole.
    ("a word of 16 characters, whole", ["Ming", "六" * 16], ["Ming"], "六" * 16, None, "0"),
    ("a word of 17 characters, cut short", ["Ming", "x" * 17], ["Ming"], "x" * 16 + "…", None, "0"),
    # A number beyond what the game takes stops its reading as a word does.
    ("a number too large", ["小明", "99999999999"], ["小明"], "99999999999", None, "2147483647"),
    ("a number too small, on a line with more", ["小明", "5 -2147483649 5"], ["小明", "5"],
     "-2147483649", "5 -2147483649 5", "-2147483648"),
    ("a number too large, a word after it", ["小明", "5 2147483648点"], ["小明", "5"],
     "2147483648", "5 2147483648点", "2147483647"),
    # rule: budget: a total of exactly the budget
    ("a number too large at age two's question", ["小明", "6", "7", "7", "+12345678901"],
     ["小明", "6", "7", "7"], "+12345678901", None, "no"),
]

# Endings of numbers alone, after which the page names no word.
NUMBERS_ALONE = [
    # rule: budget: a total of exactly the budget
    # rule: survival limit: strength one above the limit at year 4's check
    ("grows up", ["李明", "6", "7", "7", "0", "0", "0", "0"]),
    # rule: survival limit: strength at the limit as typed, the others one above
    ("dies of a low attribute", ["Ming", "4", "5", "5"]),
    ("over budget, with a word after the last number", OVER_BUDGET[:-1] + [OVER_BUDGET[-1] + "x"]),
    # rule: survival limit: strength one above the limit at year 4's check
    ("a word after the last answer", ["Ming", "6", "6", "6", "0", "0", "0", "1x"]),
    ("over budget by a number too large, the last the game wanted", ["Ming", "1", "1", "99999999999"]),
]

# Makes the game's next run fail inside the game, the first time it writes,
# as a trap would.
BROKEN_MEMORY_VIEW = "window.DataView.prototype.setUint32 = function () { throw new Error('broken'); };"

# Every text in the page's body, and every attribute of it that a screen
# reader speaks, each with the language it is marked with: [text, lang].
# A noscript's content is one raw text while scripts run: it comes whole, to
# be parsed apart. The link to a game is an address, in no language.
TEXTS = """
const found = [];
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
while (walker.nextNode()) {
  const parent = walker.currentNode.parentElement;
  if (!parent.closest("script, #link")) {
    found.push([walker.currentNode.data, parent.closest("[lang]").lang, !!parent.closest("noscript")]);
  }
}
for (const element of document.body.querySelectorAll("*")) {
  for (const name of ["aria-label", "aria-description", "alt", "title", "placeholder"]) {
    if (element.hasAttribute(name)) {
      found.push([element.getAttribute(name), element.closest("[lang]").lang, false]);
    }
  }
}
return found;
"""

# Latin words that a Chinese sentence may hold: a key's and browsers' names.
NAMES_IN_CHINESE = {"Tab", "Chrome", "Edge", "Firefox", "Safari", "JavaScript", "Li", "Ming"}


class MarkedText(html.parser.HTMLParser):
    """The texts of a piece of HTML, each with the language it is marked
    with, or `outer`, the language around it."""

    def __init__(self, outer):
        super().__init__()
        self.langs = [outer]
        self.texts = []

    def handle_starttag(self, tag, attributes):
        self.langs.append(dict(attributes).get("lang", self.langs[-1]))

    def handle_endtag(self, tag):
        self.langs.pop()

    def handle_data(self, data):
        self.texts.append([data, self.langs[-1]])


def wrongly_marked(texts):
    """Those of `texts`, [text, lang] pairs, whose language is not the one
    they are marked with: a text with Chinese in it must not be marked
    English, nor hold English words; a text of English words must be."""
    wrong = []
    for text, lang in texts:
        words = set(re.findall(r"[A-Za-z]+", text))
        if re.search(r"[\u3400-\u9fff]", text):
            if lang.startswith("en") or words - NAMES_IN_CHINESE:
                wrong.append([text, lang])
        elif words and not lang.startswith("en"):
            wrong.append([text, lang])
    return wrong


# Stand-ins for the system's share sheet and the clipboard, put in the page:
# each is missing, records what it is handed in `handed`, or refuses it with
# the error it is given.
STANDINS = """
const [share, clipboard] = arguments;
window.handed = [];
const standIn = (how, name) => how === "missing" ? undefined : async (data) => {
  if (how !== "works") throw new DOMException("refused", how);
  handed.push([name, name === "share" ? data.url : data]);
};
Object.defineProperty(navigator, "share", {value: standIn(share, "share"), configurable: true});
Object.defineProperty(navigator, "clipboard",
                      {value: {writeText: standIn(clipboard, "clipboard")}, configurable: true});
"""

# Texts a player may type, whose bytes must be those a GBK console sends:
# what Python's own codec makes of them, "?" for a character GBK lacks.
TYPED = [
    ("ASCII up to DEL", "Ming 6 ~\x7f"),
    ("the first code point beyond ASCII, which GBK lacks", "\x80"),
    ("a Chinese name", "李明"),
    ("the first two-byte character, 81 40", "丂"),
    ("the trail bytes either side of the gap at 7F: 81 7E and 81 80", "亊亐"),
    ("the last two-byte character, FE 4F", "﨩"),
    ("a character GBK lacks", "한"),
    ("a character beyond the Basic Multilingual Plane", "😀"),
]


def fragment_of(lines):
    """The address's part after "#" that keeps a game of `lines`."""
    return "".join(quote(line + "\n") for line in lines)


def blocked_reading_stdin(pid):
    """True when the process waits in read() on descriptor 0."""
    with open(f"/proc/{pid}/syscall") as f:
        fields = f.read().split()
    return fields[0] == "0" and int(fields[1], 16) == 0


def bytes_in_pipe(fd):
    count = array.array("i", [0])
    fcntl.ioctl(fd, termios.FIONREAD, count)
    return count[0]


def console_screen(lines):
    """native_screen() of this suite's NATIVE_GAME."""
    return native_screen(NATIVE_GAME, lines)


@functools.lru_cache(maxsize=None)
def native_screen(native_game, lines):
    """What a GBK console shows after typing `lines` into the program
    `native_game`, each only once the game waits for it: the game's output
    with every line echoed where it was typed. Returns the text and whether
    the game still waits for input."""
    with subprocess.Popen([native_game], stdin=subprocess.PIPE,
                          stdout=subprocess.PIPE) as game:
        os.set_blocking(game.stdout.fileno(), False)
        screen = b""
        to_type = list(lines)
        deadline = time.monotonic() + 10
        while True:
            while game.poll() is None and (bytes_in_pipe(game.stdin.fileno()) > 0 or
                                           not blocked_reading_stdin(game.pid)):
                if time.monotonic() > deadline:
                    game.kill()
                    raise AssertionError(f"the native game neither waited nor ended: {lines}")
                time.sleep(0.002)
            screen += game.stdout.read() or b""
            if game.poll() is not None:
                assert game.returncode == 0
                return screen.decode("gbk"), False
            if not to_type:
                game.kill()
                return screen.decode("gbk"), True
            typed = to_type.pop(0).encode("gbk") + b"\n"
            screen += typed
            game.stdin.write(typed)
            game.stdin.flush()


def asked_with(lines):
    """The line the native game asks with once it has read `lines`: the last
    line of its screen that is not empty."""
    return console_screen(tuple(lines))[0].rstrip().rsplit("\n", 1)[-1]


def policy_hash(text):
    """How a Content-Security-Policy names `text`: its SHA-256 in base64."""
    return "sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode()


# Put before the page's own script in a copy of the page: holds the game's
# WebAssembly back until the test calls releaseGame() (`gameAsked` is true
# once the page has asked for it), and records in `seen` the text of the
# screen in every frame from the first on ("" while it is hidden), each
# change once.
HOLD = """{
  window.seen = [];
  window.gameAsked = false;
  const instantiate = WebAssembly.instantiate;
  const held = new Promise((resolve) => { window.releaseGame = resolve; });
  WebAssembly.instantiate = (...args) => {
    gameAsked = true;
    return held.then(() => instantiate(...args));
  };
  const record = () => {
    const screen = document.getElementById("screen");
    const text = screen && screen.getClientRects().length > 0 ? screen.textContent : "";
    if (seen.length === 0 || seen[seen.length - 1] !== text) seen.push(text);
    requestAnimationFrame(record);
  };
  requestAnimationFrame(record);
}"""


def held_copy(page, folder):
    """A copy of `page`, in `folder`, whose game is held back by HOLD (its
    script allowed by the policy as the page's own is)."""
    text = page.read_text(encoding="utf-8")
    text = text.replace("<title>", f"<script>{HOLD}</script>\n<title>", 1)
    text = text.replace("script-src ", f"script-src '{policy_hash(HOLD)}' ", 1)
    copy = pathlib.Path(folder, "held.html")
    copy.write_text(text, encoding="utf-8")
    return copy


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


# Run in the page: `idleSeen` becomes true once a frame and then a timer have
# run, and so all that the page had set going before (its next frame's work,
# its timers of no delay), the frame painted too.
IDLE = """
window.idleSeen = false;
requestAnimationFrame(() => setTimeout(() => { window.idleSeen = true; }, 0));
"""


# Signs, in the page, that its opening has done all that could log, once a
# frame and a timer have run after them (browsers.settling). READY: the
# screen no longer busy, as the game's WebAssembly is ready, and its first
# run shown in the same task; all that sets going (the address kept, the GBK
# table read) waits no longer than a timer of no delay. READ: the whole page
# read, and so its script tried, where the policy refuses it.
READY = "!document.getElementById('screen').hasAttribute('aria-busy')"
READ = "document.readyState === 'complete'"


def wait_until(condition, what, seconds=10):
    """Waits until `condition()` is true, and returns what it returned."""
    deadline = time.monotonic() + seconds
    while not (value := condition()):
        if time.monotonic() > deadline:
            raise AssertionError(f"never happened: {what}")
        time.sleep(0.02)
    return value


# The WCAG contrast ratios of the text colour of each element that `selector`
# finds against the page, in the colour scheme in force.
CONTRAST = """
const luminance = (color) => {
  const [r, g, b] = color.match(/[0-9.]+/g).slice(0, 3).map((v) => {
    v /= 255;
    return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
};
const page = luminance(getComputedStyle(document.body).backgroundColor);
return [...document.querySelectorAll(arguments[0])].map((e) => {
  const text = luminance(getComputedStyle(e).color);
  return (Math.max(page, text) + 0.05) / (Math.min(page, text) + 0.05);
});
"""


class PagePlayer:
    """Plays the page in `self.browser`, one of browsers.ENGINES, as a player
    would (mixed into a unittest.TestCase for each engine, below)."""

    def tearDown(self):
        # Whatever a test did, the page logged nothing: no error, no warning,
        # no violation of its Content-Security-Policy.
        self.assertEqual([], self.browser.messages())

    def screen(self):
        return self.browser.run("return document.getElementById('screen').textContent;")

    def shown(self, id):
        return self.browser.run("const e = document.getElementById(arguments[0]);"
                                "return !e.hidden && e.getClientRects().length > 0;", id)

    def focused(self):
        return self.browser.run("return document.activeElement.id;")

    def note(self):
        """The text of the note of why the game stopped reading, or None
        while it is not in sight."""
        return self.browser.run("return document.getElementById('why').textContent;") \
            if self.shown("why") else None

    def settled(self):
        """Waits until the game is ready, and waits for a line or has ended;
        says which."""
        state = "const entry = document.getElementById('entry');" \
                "if (document.getElementById('screen').hasAttribute('aria-busy')) return null;" \
                "if (!entry.hidden && !entry.disabled) return 'waiting';" \
                "return document.getElementById('again').hidden ? null : 'ended';"
        return wait_until(lambda: self.browser.run(state), "the game waits or ends") == "waiting"

    def open(self, url):
        self.browser.open(url)
        self.assertTrue(self.settled())
        self.assertEqual("entry", self.focused())

    def idle(self):
        """Waits until the page has done all it set going so far: the address
        kept after a line, the frame painted (IDLE)."""
        self.browser.run(IDLE)
        wait_until(lambda: self.browser.run("return window.idleSeen;"), "a frame and a timer in the page")

    def fragment(self):
        """The page's address after "#", once it has caught up with the screen."""
        self.idle()
        return self.browser.run("return location.hash.slice(1);")

    def paste(self, url):
        """Opens `url` in the open tab as a player pastes a link there: after
        the page has done what the last Enter set going (a player's paste
        comes frames later), so the address it replaces is the page's own."""
        self.idle()
        self.browser.open(url)

    def type_line(self, line):
        """Types a line and Enter, then waits for the page to show its echo."""
        before = self.screen()
        self.browser.type(line + "\n")
        wait_until(lambda: self.screen() != before, f"the echo of {line!r}")
        return self.settled()

    def play(self, lines):
        """Types each line once the game waits for it, and returns whether it
        still waits. Lines left after an ending are not typed: as at a
        console, no game reads them."""
        waiting = True
        for line in lines:
            if not waiting:
                break
            waiting = self.type_line(line)
            if waiting:
                self.assertEqual("entry", self.focused())
        return waiting


class WebPage(PagePlayer):
    """The table of tests, in the engine `engine` of browsers.ENGINES."""
    engine = None

    @classmethod
    def setUpClass(cls):
        cls.started = time.monotonic()
        cls.browser = browsers.ENGINES[cls.engine]()

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        print(f"\n{cls.browser.name} {cls.browser.version}: "
              f"{time.monotonic() - cls.started:.0f} s", file=sys.stderr)

    def test_every_game_shows_what_a_console_shows(self):
        for what, lines in GAMES:
            with self.subTest(what):
                self.open(PAGE.as_uri())
                waiting = self.play(lines)
                expected, still_waiting = console_screen(tuple(lines))
                self.assertEqual(expected, self.screen())
                self.assertEqual(still_waiting, waiting)

    def test_the_rules_under_the_title(self):
        # The Chinese rules are in sight above the game; the English ones
        # wait behind their disclosure until it is opened.
        self.open(PAGE.as_uri())
        rules = "return Array.from(document.querySelectorAll(arguments[0]), (li) => li.innerText.trim());"
        self.assertEqual(RULES, self.browser.run(rules, "#rules li"))
        self.assertTrue(self.browser.run(
            "return document.getElementById('rules').getBoundingClientRect().bottom <= innerHeight;"))
        is_open = "return document.querySelector('details').open;"
        self.assertFalse(self.browser.run(is_open))
        self.browser.run("document.querySelector('details summary').click();")
        self.assertTrue(self.browser.run(is_open))
        self.assertEqual(RULES_IN_ENGLISH, self.browser.run(rules, "details li"))

    def test_a_word_where_a_number_is_due_is_named_beside_the_game(self):
        # Beside the screen, which stays the console's, the page names the
        # word and what it counted as; in a live region, after the game's own
        # news. The link to the game shows it again; 再玩一次 takes it away.
        for what, lines, before, word, typed, counted in WORDS:
            with self.subTest(what):
                # A line whose read came before the word's held the word
                # as what was left of it.
                index = lines.index(typed) if typed else len(lines) - 1
                typed_at = asked_with(lines[:index]) if len(before) > index else None
                expected = why(asked_with(before), word, typed, typed_at, counted)
                self.browser.open("about:blank")
                self.open(PAGE.as_uri())
                self.assertFalse(self.play(lines))
                self.assertEqual(console_screen(tuple(lines))[0], self.screen())
                wait_until(lambda: self.shown("again"), "the ending's buttons")
                self.assertEqual(expected, self.note())
                # A screen reader hears it in the piece said after an ending.
                spoken = self.browser.run("return document.getElementById('over').textContent;")
                self.assertTrue(spoken.startswith(expected + " "), spoken)

                self.browser.open("about:blank")
                self.browser.open(PAGE.as_uri() + "#" + fragment_of(lines))
                self.assertFalse(self.settled())
                wait_until(lambda: self.note() == expected, "the word named again from the link")

                self.browser.click("again")
                self.assertTrue(self.settled())
                self.assertIsNone(self.note())

    def test_an_ending_of_numbers_alone_names_no_word(self):
        for what, lines in NUMBERS_ALONE:
            with self.subTest(what):
                self.browser.open("about:blank")
                self.open(PAGE.as_uri())
                self.assertFalse(self.play(lines))
                wait_until(lambda: self.shown("again"), "the ending's buttons")
                self.assertIsNone(self.note())

    def test_lines_typed_before_the_game_is_ready(self):
        # The page opens on the fresh game's first screen, ready to type, while
        # its game is held back; the lines typed meanwhile are echoed, then
        # played in order once the game is ready, as a console plays them.
        cases = [
            ("a game in progress", ["李明", "6 7", "7", "0"], 4),
            ("to an ending", OVER_BUDGET, len(OVER_BUDGET)),
            ("past an ending, whose lines no game reads", OVER_BUDGET + ["0", "1"], len(OVER_BUDGET)),
        ]
        first_screen = console_screen(())[0]
        with tempfile.TemporaryDirectory(prefix="childhood-held-page-") as folder:
            held = held_copy(PAGE, folder)
            for what, lines, kept in cases:  # kept: how many lines the game reads
                with self.subTest(what):
                    self.browser.open("about:blank")
                    self.browser.open(held.as_uri())
                    self.assertEqual("entry", self.focused())
                    self.assertEqual(first_screen, self.screen())
                    self.idle()  # a player types once the page is painted
                    for line in lines:
                        self.browser.type(line + "\n")
                        wait_until(lambda: self.screen().endswith(line + "\n"), f"the echo of {line!r}")
                    self.assertTrue(self.browser.run(
                        "return document.getElementById('screen').hasAttribute('aria-busy');"))
                    self.assertEqual("numeric", self.browser.run(
                        "return document.getElementById('entry').getAttribute('inputmode');"))
                    self.assertEqual(first_screen, [text for text in self.browser.run(
                        "return window.seen;") if text][0])

                    self.browser.run("window.releaseGame();")
                    waiting = self.settled()
                    expected, still_waiting = console_screen(tuple(lines))
                    self.assertEqual(expected, self.screen())
                    self.assertEqual(still_waiting, waiting)
                    self.assertEqual(fragment_of(lines[:kept]),
                                     self.fragment())

    def test_a_game_in_the_address_shows_no_other_screen_first(self):
        # From the first frame on, while the game is held back and after, the
        # screen shows nothing or that game: never a fresh game's screen.
        cases = [
            ("a game in progress", ["李明", "6", "7"]),
            ("a game that has ended", OVER_BUDGET),
        ]
        with tempfile.TemporaryDirectory(prefix="childhood-held-page-") as folder:
            held = held_copy(PAGE, folder)
            for what, lines in cases:
                with self.subTest(what):
                    self.browser.open("about:blank")
                    self.browser.open(held.as_uri() + "#" + fragment_of(lines))
                    # Frames go by while the game is held back: the page has
                    # asked for it, and a frame has been painted since.
                    wait_until(lambda: self.browser.run("return window.gameAsked;"), "the game asked for")
                    self.idle()
                    self.browser.run("window.releaseGame();")
                    waiting = self.settled()
                    expected, still_waiting = console_screen(tuple(lines))
                    self.assertEqual(expected, self.screen())
                    self.assertEqual(still_waiting, waiting)
                    self.idle()  # a frame painted since
                    self.assertEqual(["", expected], self.browser.run("return window.seen;"))

    def test_play_again_starts_a_fresh_game(self):
        self.open(PAGE.as_uri())
        self.assertFalse(self.play(OVER_BUDGET))
        self.assertEqual("再玩一次 · Play again",
                         self.browser.run("return document.getElementById('again').textContent;"))
        self.browser.click("again")
        self.assertTrue(self.settled())
        self.assertEqual(console_screen(())[0], self.screen())
        self.assertEqual("", self.fragment())
        self.assertEqual("entry", self.focused())
        self.assertFalse(self.shown("again"))
        self.play(["Ming", "6", "7", "7", "0", "0", "0", "0"])
        expected, _ = console_screen(("Ming", "6", "7", "7", "0", "0", "0", "0"))
        self.assertEqual(expected, self.screen())

    def test_the_keyboard_a_phone_is_asked_for(self):
        # Text at the name, digits at every read after it (blank lines leave
        # the name still to read): in a fresh game, after 再玩一次, and in a
        # game restored from its link, with or without its name.
        def keyboard():
            return self.browser.run("return document.getElementById('entry').getAttribute('inputmode');")

        self.open(PAGE.as_uri())
        self.assertEqual("text", keyboard())
        for line, expected in [("", "text"), (" \t", "text"), ("李明", "numeric"), ("6", "numeric"),
                               ("", "numeric"), ("7", "numeric"), ("7", "numeric"), ("0", "numeric"),
                               ("0", "numeric"), ("0", "numeric")]:
            with self.subTest(f"after {line!r}"):
                self.assertTrue(self.type_line(line))
                self.assertEqual(expected, keyboard())
        self.assertFalse(self.type_line("0"))
        self.browser.click("again")
        self.assertTrue(self.settled())
        self.assertEqual("text", keyboard())

        for lines, expected in [(["Ming"], "numeric"), (["Ming", "6", "7"], "numeric"), ([""], "text")]:
            with self.subTest(f"restored from {lines}"):
                self.browser.open("about:blank")
                self.open(PAGE.as_uri() + "#" + fragment_of(lines))
                self.assertEqual(expected, keyboard())

    def test_the_send_button_sends_as_enter_does(self):
        # A phone's digit keyboard has no Enter: the button sends the line and
        # the field never loses the focus, for the keyboard to stay open.
        lines = ["李明", "6", "6", "6", "0", "0", "0", "1"]
        self.open(PAGE.as_uri())
        self.browser.run("window.blurs = 0;"
                         "document.getElementById('entry').addEventListener('blur', () => blurs++);")
        for line in lines:
            before = self.screen()
            self.browser.type(line)
            self.browser.click("send")
            wait_until(lambda: self.screen() != before, f"the echo of {line!r}")
            if self.settled():
                self.assertEqual("entry", self.focused())
                self.assertEqual(0, self.browser.run("return window.blurs;"))
        self.assertEqual(console_screen(tuple(lines)), (self.screen(), False))
        self.assertFalse(self.shown("send"))

    def test_sharing_an_ending(self):
        # The share sheet gets the link that replays the game, ending and all;
        # without one, the clipboard does; without either, the page shows the
        # link selected. Each way, the page says what the link holds.
        cases = [
            # what, the share sheet, the clipboard, who gets the link, the line shown
            ("the share sheet", "works", "works", "share", SHARING),
            ("the share sheet closed by the player", "AbortError", "works", None, SHARING),
            ("no share sheet", "missing", "works", "clipboard", COPIED),
            ("a share sheet that refuses", "NotAllowedError", "works", "clipboard", COPIED),
            ("neither", "missing", "NotAllowedError", None, COPY_IT),
            ("no clipboard either", "missing", "missing", None, COPY_IT),
        ]
        lines = ["李明", "6", "6", "6", "0", "0", "0", "1"]
        address = PAGE.as_uri() + "#" + fragment_of(lines)
        ending = console_screen(tuple(lines))[0]
        for what, share, clipboard, handed_to, line in cases:
            with self.subTest(what):
                self.browser.open("about:blank")
                self.open(PAGE.as_uri())
                self.assertFalse(self.play(lines))
                self.browser.run(STANDINS, share, clipboard)
                self.browser.click("share")
                # The case's line (the sheet's comes before a refusal), and
                # then nothing more.
                wait_until(lambda: self.shown("shared") and self.browser.run(
                    "return document.getElementById('shared').textContent;") == line, "the share's line")
                self.idle()
                handed = self.browser.run("return window.handed;")
                self.assertEqual([[handed_to, address]] if handed_to else [], handed)
                if line:
                    self.assertEqual(line, self.browser.run(
                        "return document.getElementById('shared').textContent;"))
                self.assertEqual(line is not None, self.shown("shared"))
                self.assertEqual(line == COPY_IT, self.shown("link"))
                if line == COPY_IT:
                    self.assertEqual(address, self.browser.run("return getSelection().toString();"))
                # A fresh game shows none of it.
                self.browser.click("again")
                self.assertTrue(self.settled())
                for id in ["share", "shared", "link"]:
                    self.assertFalse(self.shown(id), id)

        # The link opens on the same ending.
        self.browser.open("about:blank")
        self.browser.open(address)
        self.assertFalse(self.settled())
        self.assertEqual(ending, self.screen())
        self.assertTrue(self.shown("share"))

    def test_an_input_method_enter_sends_nothing(self):
        # The Enter that picks 李 from an input method's candidates ends the
        # composition, and the engine marks it one of two ways: with
        # isComposing set, or, as Safari does, with isComposing false and the
        # keyCode 229 of a key the input method took.
        for what, composing, key_code in [("isComposing set", True, 13),
                                          ("Safari's keyCode 229", False, 229)]:
            with self.subTest(what):
                self.open(PAGE.as_uri())
                before = self.screen()
                self.browser.run("""
                    const entry = document.getElementById("entry");
                    entry.value = "李";
                    const enter = new KeyboardEvent("keydown",
                        {key: "Enter", isComposing: arguments[0], bubbles: true, cancelable: true});
                    Object.defineProperty(enter, "keyCode", {value: arguments[1]});
                    entry.dispatchEvent(enter);""", composing, key_code)
                self.idle()
                self.assertEqual(before, self.screen())
                self.assertTrue(self.type_line(""))  # the composed text is sent by the next Enter
                self.assertEqual(console_screen(("李",))[0], self.screen())

    def test_a_link_pasted_into_the_open_tab(self):
        # Only the fragment changes, so the page is not loaded again: the
        # page itself shows the game the new address keeps.
        cases = [
            ("a game in progress", ["Ming", "6"], ["李明", "6", "7", "7", "0"]),
            ("a game that has ended", ["Ming", "6"], OVER_BUDGET),
            ("from an ending", OVER_BUDGET, ["李明", "6"]),
            ("the same game further on", ["Ming", "6"], ["Ming", "6", "7", "7"]),
            ("an empty fragment, a fresh game", ["李明", "6", "7"], []),
        ]
        for what, mine, theirs in cases:
            with self.subTest(what):
                self.browser.open("about:blank")
                self.open(PAGE.as_uri())
                self.play(mine)
                self.browser.run("window.notLoadedAgain = true;")
                fragment = fragment_of(theirs)
                self.paste(PAGE.as_uri() + "#" + fragment)
                expected, still_waiting = console_screen(tuple(theirs))
                wait_until(lambda: self.screen() == expected, "the other game's screen")
                self.assertEqual(still_waiting, self.settled())
                self.assertTrue(self.browser.run("return window.notLoadedAgain === true;"))
                if still_waiting:
                    self.assertEqual("entry", self.focused())
                    self.assertFalse(self.shown("again"))
                self.assertEqual(fragment, self.fragment())

    def test_a_link_followed_just_after_an_enter(self):
        # The page keeps a line in the address just after it shows the line;
        # a link followed in between, in the same task as the Enter (no
        # player's typing is that quick, so the script does both), is the
        # player's, and its game is the one shown and kept.
        self.open(PAGE.as_uri())
        fragment = fragment_of(OVER_BUDGET)
        self.browser.run("""
            const entry = document.getElementById("entry");
            entry.value = "Li";
            entry.dispatchEvent(new KeyboardEvent("keydown", {key: "Enter", bubbles: true}));
            location.hash = arguments[0];""", fragment)
        expected = console_screen(tuple(OVER_BUDGET))[0]
        wait_until(lambda: self.screen() == expected, "the followed link's game")
        self.assertEqual(fragment, self.fragment())

    def test_a_run_that_fails_says_so(self):
        # No input makes a run fail, so the test takes away something the
        # next run needs: to the page, one fault of a run like any other.
        # The browser's GBK decoder fails before the game starts; the memory
        # view fails inside the game (BROKEN_MEMORY_VIEW).
        no_decoder = "window.TextDecoder = function () { throw new Error('broken'); };"
        link = PAGE.as_uri() + "#" + quote("Ming\n")
        cases = [
            ("Enter, before the game starts", ["Ming", "6"], no_decoder,
             lambda: self.browser.type("7\n")),
            ("Enter, inside the game", ["Ming", "6"], BROKEN_MEMORY_VIEW,
             lambda: self.browser.type("7\n")),
            ("play again", OVER_BUDGET, BROKEN_MEMORY_VIEW, lambda: self.browser.click("again")),
            ("a link pasted into the tab", ["Ming", "6"], BROKEN_MEMORY_VIEW,
             lambda: self.paste(link)),
        ]
        for what, lines, breakage, run in cases:
            with self.subTest(what):
                self.browser.open("about:blank")
                self.open(PAGE.as_uri())
                self.play(lines)
                self.browser.run(breakage)
                run()
                wait_until(lambda: self.shown("trouble"), "the page tells of the failure")
                self.assertEqual(TROUBLE, self.browser.run(
                    "return document.querySelector('#trouble p').textContent;"))
                self.assertEqual("Error: broken",
                                 self.browser.run("return document.getElementById('error').textContent;"))
                self.assertTrue(self.shown("error"))
                self.assertTrue(self.browser.run("return document.getElementById('entry').disabled;"))
                self.assertFalse(self.shown("again"))

    def test_english_is_marked_as_english_and_only_english(self):
        # A screen reader that picks its voice by the language reads English
        # in an English voice only where it is marked so. Checked as each
        # state shows its texts: the opening, the ending with each share
        # line, and a failed run.
        def check(state):
            texts = []
            for text, lang, raw in self.browser.run(TEXTS):
                if raw:
                    parser = MarkedText(lang)
                    parser.feed(text)
                    texts += parser.texts
                else:
                    texts.append([text, lang])
            self.assertEqual([], wrongly_marked(texts), state)

        self.assertEqual([["童年 · Childhood", "zh-CN"], ["你好 Alice", "zh-CN"]],
                         wrongly_marked([["童年 · Childhood", "zh-CN"], ["Childhood", "en"],
                                         ["你好 Alice", "zh-CN"], ["按 Tab 键", "zh-CN"],
                                         ["20 · 1", "zh-CN"]]))
        self.open(PAGE.as_uri())
        check("the opening")
        self.play(["李明"] + OVER_BUDGET[1:])  # a Chinese name: "Ming" would be English
        line = "return document.getElementById('shared').textContent;"
        for share, clipboard in [("works", "works"), ("missing", "works"), ("missing", "missing")]:
            before = self.browser.run(line)
            self.browser.run(STANDINS, share, clipboard)
            self.browser.click("share")
            wait_until(lambda: self.shown("shared") and self.browser.run(line) != before,
                       "the share's line")
            check(f"an ending, the share sheet {share}, the clipboard {clipboard}")
        for lines in [["Li Ming"], ["小明", "6点"]]:
            self.browser.open("about:blank")
            self.open(PAGE.as_uri())
            self.play(lines)
            wait_until(lambda: self.note(), "the word named")
            check(f"a word named after {lines}")
        self.browser.run(BROKEN_MEMORY_VIEW)
        self.browser.click("again")
        wait_until(lambda: self.shown("trouble"), "the page tells of the failure")
        check("a failed run")

    def test_what_a_player_types_reaches_the_game_as_gbk(self):
        for what, text in TYPED:
            with self.subTest(what):
                self.open(BYTES_PAGE.as_uri())
                # In the field as an input method leaves it: WebDriver cannot
                # type every one of these characters.
                self.browser.run("document.getElementById('entry').value = arguments[0];", text)
                self.assertFalse(self.type_line(""))
                hex_bytes = " ".join(f"{byte:02x}" for byte in text.encode("gbk", errors="replace"))
                self.assertEqual(f"a line, please: {text}\nbytes: {hex_bytes}\n", self.screen())

    def test_served_over_http(self):
        folder = str(PAGE.parent)
        handler = functools.partial(QuietHandler, directory=folder)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            self.open(f"http://127.0.0.1:{server.server_port}/{PAGE.name}")
            self.play(["Ming", "6", "6", "6", "0", "0", "0", "1"])
            self.assertEqual(console_screen(("Ming", "6", "6", "6", "0", "0", "0", "1"))[0],
                             self.screen())
        finally:
            server.shutdown()
            server.server_close()

    def test_the_address_keeps_the_game(self):
        lines = ["李明", "6", "7"]
        self.open(PAGE.as_uri())
        self.play(lines)
        expected = console_screen(tuple(lines))[0]
        self.assertEqual(fragment_of(lines), self.fragment())
        address = self.browser.url()

        def back_and_forward():
            self.browser.open("about:blank")
            self.browser.back()

        def in_a_fresh_tab():
            self.browser.close_tab()
            self.browser.new_tab(address)

        self.browser.new_tab(address)
        for how, go in [("reload", self.browser.refresh), ("back and forward", back_and_forward),
                        ("the address in a fresh tab", in_a_fresh_tab)]:
            with self.subTest(how):
                go()
                self.assertTrue(self.settled())
                self.assertEqual(expected, self.screen())
                self.assertEqual("entry", self.focused())

        # The game goes on from there, and its ending comes back too.
        rest = ["7", "0", "0", "0", "0"]
        self.assertFalse(self.play(rest))
        ending = console_screen(tuple(lines + rest))[0]
        self.assertEqual(ending, self.screen())
        self.browser.refresh()
        self.assertFalse(self.settled())
        self.assertEqual(ending, self.screen())
        self.browser.close_tab()

    def test_a_fragment_not_of_ours(self):
        # Each fragment gives a fresh game or the game its lines make, and the
        # address then keeps only the lines the game read.
        cases = [
            ("bad percent-encoding", "%E4%ZZ%", (), ""),
            ("percent-encoding of no UTF-8 text", "%E4%0A", (), ""),
            ("one word of another page", "top", ("top",), "top%0A"),
            ("a NUL and a carriage return", "%00%0D%0A6%0A", ("\0\r", "6"), "%00%0D%0A6%0A"),
            ("thousands of lines", fragment_of(OVER_BUDGET * 1000), tuple(OVER_BUDGET * 1000),
             fragment_of(OVER_BUDGET)),
            ("a megabyte of text", "a" * 1000000, ("a" * 1000000,), "a" * 1000000 + "%0A"),
        ]
        for what, fragment, lines, kept in cases:
            with self.subTest(what):
                self.browser.open("about:blank")
                self.browser.open(PAGE.as_uri() + "#" + fragment)
                waiting = self.settled()
                expected, still_waiting = console_screen(lines)
                self.assertEqual(expected, self.screen())
                self.assertEqual(still_waiting, waiting)
                self.assertFalse(self.shown("trouble"))
                self.assertEqual(kept, self.fragment())

    def test_an_extra_enter_keeps_the_ending(self):
        lines = ["Ming", "6", "7", "7", "0", "0", "0", "0"]
        self.open(PAGE.as_uri())
        self.assertFalse(self.play(lines))
        ending = console_screen(tuple(lines))[0]
        # Enter pressed once more, and again, wherever the focus now is.
        self.browser.press("\n\n ")
        self.idle()
        self.assertEqual(ending, self.screen())
        self.assertTrue(self.shown("again"))

    def test_one_tab_after_an_ending_reaches_play_again(self):
        # What a screen reader says at an ending tells a keyboard's player to
        # press Tab; no button takes the focus by itself.
        def with_enter():
            self.open(PAGE.as_uri())
            self.play(OVER_BUDGET)

        def with_the_send_button():
            self.open(PAGE.as_uri())
            self.play(OVER_BUDGET[:-1])
            self.browser.type(OVER_BUDGET[-1])
            self.browser.click("send")

        def from_a_link():
            self.browser.open(PAGE.as_uri() + "#" + fragment_of(OVER_BUDGET))

        for what, end in [("the last line sent with Enter", with_enter),
                          ("the last line sent with the button", with_the_send_button),
                          ("a link to an ending", from_a_link)]:
            with self.subTest(what):
                self.browser.open("about:blank")
                end()
                wait_until(lambda: self.shown("again"), "the ending's buttons")
                self.assertNotIn(self.focused(), ["again", "share"])
                self.browser.press(browsers.TAB)
                self.assertEqual("again", self.focused())

    def test_the_spoken_end_line_says_the_game_is_over_once(self):
        # A screen reader speaks the ending, then this line: it says in both
        # languages that the game is over, but not in the words the
        # over-budget ending has just said.
        self.open(PAGE.as_uri())
        self.play(OVER_BUDGET)
        last_words = console_screen(tuple(OVER_BUDGET))[0].rsplit("，", 1)[-1]
        self.assertEqual("游戏结束", last_words)
        over = self.browser.run("return document.getElementById('over').textContent;")
        self.assertNotIn(last_words, over)
        self.assertIn("结束", over)
        self.assertIn("The end.", over)

    def test_the_field_describes_only_the_line_asked_now(self):
        # While the log is silent, the field's description is the line the
        # game asks with; once an Enter makes the log speak, the field holds
        # no line asked before, at every read that follows.
        def description():
            return self.browser.run(
                "return document.getElementById('entry').getAttribute('aria-description');")

        def play_on(lines, rest):
            for line in rest:
                lines = lines + [line]
                self.assertTrue(self.type_line(line))
                self.assertIn(description(), [None, asked_with(lines)], f"after {lines}")

        # rule: budget: a total of exactly the budget
        game = ["小明", "6", "7", "7", "0", "0"]
        for what, opened, restored in [("a fresh page", PAGE.as_uri(), []),
                                       ("a game restored from its link",
                                        PAGE.as_uri() + "#" + fragment_of(game[:2]), game[:2]),
                                       ("a question restored", PAGE.as_uri() + "#" + fragment_of(game[:4]),
                                        game[:4])]:
            with self.subTest(what):
                self.browser.open("about:blank")
                self.open(opened)
                self.assertEqual(asked_with(restored), description())
                play_on(restored, game[len(restored):])
        with self.subTest("a new game after 再玩一次"):
            self.browser.open("about:blank")
            self.open(PAGE.as_uri())
            self.play(OVER_BUDGET)
            self.browser.click("again")
            self.assertTrue(self.settled())
            self.assertEqual(asked_with([]), description())
            play_on([], game[:3])
        with self.subTest("a link pasted into the open tab"):
            self.paste(PAGE.as_uri() + "#" + fragment_of(game[:2]))
            wait_until(lambda: description() == asked_with(game[:2]), "the pasted game's line described")
            play_on(game[:2], game[2:])
        with self.subTest("lines typed before the game is ready"):
            with tempfile.TemporaryDirectory(prefix="childhood-held-page-") as folder:
                self.browser.open("about:blank")
                self.browser.open(held_copy(PAGE, folder).as_uri())
                self.assertEqual(asked_with([]), description())
                self.browser.type(game[0] + "\n")
                wait_until(lambda: self.screen().endswith(game[0] + "\n"), "the echo")
                self.assertIsNone(description())
                self.browser.run("window.releaseGame();")
                self.assertTrue(self.settled())
                self.assertIn(description(), [None, asked_with(game[:1])])

    def test_answers_are_set_apart(self):
        lines = ["李明", "6 7 7", "0", ""]
        self.open(PAGE.as_uri())
        self.play(lines)
        answers = self.browser.run(
            "return [...document.querySelectorAll('#screen .answer')].map(e => e.textContent);")
        self.assertEqual("".join(line + "\n" for line in lines), "".join(answers))
        looks = self.browser.run("""
            const look = (e) => [getComputedStyle(e).color, getComputedStyle(e).fontWeight];
            return [look(document.getElementById('screen')),
                    look(document.querySelector('#screen .answer'))];""")
        self.assertNotEqual(looks[0], looks[1])

    def test_opening_the_page_logs_nothing(self):
        # Not even a warning about a directive of the policy the engine does
        # not know, from the first byte on (WebKit's watch in the page starts
        # later).
        self.assertEqual([], self.browser.opening_console(PAGE.as_uri(), READY))

    def test_the_policy_runs_no_script_but_the_page_s_own(self):
        page = PAGE.read_text(encoding="utf-8")
        start = page.index("<script>") + len("<script>")
        script = page[start:page.index("</script>", start)]
        self.assertEqual(1, page.count(policy_hash(script)))
        # One byte of a comment changed: the script does what it did, and
        # runs under its own hash, but the page's policy refuses it.
        at = script.index("// The ") + len("// ")
        changed = script[:at] + "t" + script[at + 1:]
        altered = page.replace(script, changed)
        rehashed = altered.replace(policy_hash(script), policy_hash(changed))
        with tempfile.TemporaryDirectory(prefix="childhood-altered-page-") as folder:
            altered_page = pathlib.Path(folder, "altered.html")
            altered_page.write_text(altered, encoding="utf-8")
            rehashed_page = pathlib.Path(folder, "rehashed.html")
            rehashed_page.write_text(rehashed, encoding="utf-8")

            self.open(rehashed_page.as_uri())
            self.assertEqual(console_screen(())[0], self.screen())

            refusals = self.browser.opening_console(altered_page.as_uri(), READ)
            self.assertFalse(self.shown("screen"))
            self.assertTrue(self.browser.run("return document.getElementById('entry').disabled;"))
        self.assertNotEqual([], refusals)
        for message in refusals:
            self.assertIn("script-src", message)

    def test_no_string_becomes_html(self):
        # The page makes no HTML from strings, so its policy allows none: a
        # flaw in its script that tried would be refused.
        self.open(PAGE.as_uri())
        outcome = self.browser.run("""
            const trouble = document.getElementById("trouble");
            try {
              trouble.innerHTML = "<img src=x>";
            } catch (error) {
              return error.name;
            }
            return trouble.innerHTML;""")
        self.assertEqual("TypeError", outcome)
        # Firefox's console may take the refusal a moment after the script.
        refusals = []
        wait_until(lambda: refusals.extend(self.browser.messages()) or refusals,
                   "the refusal is logged")
        for message in refusals:
            self.assertRegex(message, "(?i)trusted")

    def test_the_page_fetches_nothing(self):
        self.open(PAGE.as_uri())
        self.play(["Ming", "6", "7", "7"])
        requested = self.browser.run(
            "return performance.getEntriesByType('resource').map(e => e.name);")
        self.assertEqual([], requested)


class PhoneScreen(PagePlayer):
    """A whole game at a phone's size, in the engine `engine`, in both colour
    schemes, with a screenshot of each."""
    engine = None

    def test_a_whole_game_at_phone_width_in_both_colour_schemes(self):
        for scheme in ["light", "dark"]:
            with self.subTest(scheme):
                self.browser = browsers.ENGINES[self.engine](scheme)
                try:
                    self.browser.phone()
                    self.whole_game_in_sight(scheme)
                    self.assertEqual([], self.browser.messages())
                finally:
                    self.browser.quit()

    def tearDown(self):
        pass  # each browser here is checked and closed by the test

    def whole_game_in_sight(self, scheme):
        self.open(PAGE.as_uri())
        self.assertEqual(scheme == "dark",
                         self.browser.run("return matchMedia('(prefers-color-scheme: dark)').matches;"))
        # The rules leave the field in the top half, above where a phone's
        # keyboard opens.
        self.assertLessEqual(self.browser.run(
            "return document.getElementById('entry').getBoundingClientRect().bottom;"),
            self.browser.run("return innerHeight;") / 2)
        lines = ["李明", "6", "7", "7", "0", "0", "0", "0"]
        for line in lines[:-1]:
            # The field stays in sight as the text grows past the screen.
            self.assertTrue(self.type_line(line))
            # (Within a pixel: layout in fractions of a pixel rounds.)
            self.assertTrue(self.browser.run(
                "return document.getElementById('entry').getBoundingClientRect().bottom <= innerHeight + 1;"))
        self.assertFalse(self.type_line(lines[-1]))
        # Nothing sticks out sideways at phone width, and the ending and the
        # button to play again are in sight.
        overflow = self.browser.run(
            "return document.documentElement.scrollWidth - window.innerWidth;")
        self.assertLessEqual(overflow, 0)
        self.assertTrue(self.browser.run("""
            const inSight = (id) => document.getElementById(id).getBoundingClientRect().bottom <= innerHeight + 1;
            return window.scrollY > 0 && inSight("console") && inSight("again");"""))
        # Every text, the answers too, reads well against the page.
        for ratio in self.browser.run(CONTRAST, "h1, p:not([hidden]), #screen, #screen .answer"):
            self.assertGreaterEqual(ratio, 4.5)
        self.idle()  # a frame painted before the picture is taken
        self.browser.screenshot(PAGE.parent / f"childhood-phone-{self.engine}-{scheme}.png")


if __name__ == "__main__":
    browsers.clean_up_at_exit()
    NATIVE_GAME = os.path.abspath(sys.argv[1])
    PAGE = pathlib.Path(sys.argv[2]).resolve()
    BYTES_PAGE = pathlib.Path(sys.argv[3]).resolve()
    engines = [argument for argument in sys.argv[4:] if argument in browsers.ENGINES]
    for engine in engines or list(browsers.ENGINES):
        for table in (WebPage, PhoneScreen):
            name = f"{table.__name__}In{browsers.ENGINES[engine].name}"
            globals()[name] = type(name, (table, unittest.TestCase), {"engine": engine})
    rest = [argument for argument in sys.argv[4:] if argument not in browsers.ENGINES]
    unittest.main(argv=sys.argv[:1] + rest, verbosity=2)
