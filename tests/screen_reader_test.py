#!/usr/bin/python3
"""Plays whole games on the web page with the Orca screen reader running, in
Chromium and in Firefox, and checks what Orca speaks, as a blind player
hears it: on opening the page, the game's prompt after the field's label;
after each Enter, the text the game added, in order, with the player's own
line at most once and nothing that was on the screen before; after an
ending, the ending and then the button to play again.

Each engine gets a virtual display of its own (Xvfb), a session bus and an
Orca whose speech goes to a log (speech_log.py) instead of a sound device.
The expected texts come from the real native game, as in web_test.py.

Usage: screen_reader_test.py NATIVE_GAME PAGE [ENGINE ...]   (chromium,
firefox; both when none is named)
"""
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from urllib.parse import quote

import browsers
import web_test

PAGE = None
HERE = pathlib.Path(__file__).resolve().parent

# Whole games: what they are, the lines in the address when the page opens,
# and the lines then typed.
GAMES = [
    ("grows up", [], ["小明", "6", "7", "7", "0", "0", "0", "0"]),
    ("dies at once", [], ["Ming", "4", "5", "5"]),
    ("restored from a link", ["小明", "6", "7", "7", "0"], ["0", "1"]),
]

AGAIN = "再玩一次"

# Orca's settings: speech to speech_log.py, and nothing else that talks.
ORCA_SETTINGS = {
    "speechServerFactory": "speech_log",
    "speechFactoryModules": ["speech_log"],
    "enableBraille": False,
    "enableSound": False,
    "enableTutorialMessages": False,
}


def compact(text):
    """`text` without its white space, as speech carries no line breaks."""
    return re.sub(r"\s+", "", text)


class Desktop:
    """A virtual display with a session bus and Orca running in it, each
    process started here and ended here, in reverse order."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="childhood-orca-")
        self.speech = pathlib.Path(self.folder, "speech.log")
        self.speech.touch()
        self.processes = []
        try:
            self.start()
        except BaseException:
            self.stop()
            raise

    def spawn(self, command, **options):
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, **options)
        self.processes.append(process)
        return process

    def start(self):
        read, write = os.pipe()
        self.spawn(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                    "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as displays:
            display = displays.readline().strip()
        if not display:
            raise RuntimeError("Xvfb did not start")
        bus = self.spawn(["dbus-daemon", "--session", "--nofork", "--print-address"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        address = bus.stdout.readline().strip()
        self.environment = {"DISPLAY": f":{display}", "DBUS_SESSION_BUS_ADDRESS": address,
                            "GNOME_ACCESSIBILITY": "1", "ACCESSIBILITY_ENABLED": "1",
                            "NO_AT_BRIDGE": "0", "XDG_RUNTIME_DIR": self.folder}
        os.environ.update(self.environment)

        prefs = pathlib.Path(self.folder, "orca")
        prefs.mkdir()
        with open(prefs / "user-settings.conf", "w") as settings:
            json.dump({"general": ORCA_SETTINGS, "pronunciations": {}, "keybindings": {},
                       "profiles": {"default": dict(ORCA_SETTINGS,
                                                    profile=["Default", "default"])}},
                      settings)
        if subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                          stdout=subprocess.DEVNULL).returncode == 0:
            raise RuntimeError("another Orca runs as this user, and Orca runs only once")
        environment = dict(os.environ, CHILDHOOD_SPEECH_LOG=str(self.speech),
                           PYTHONPATH=str(HERE))
        self.spawn(["orca", "--user-prefs", str(prefs)], env=environment,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.read = 0
        web_test.wait_until(lambda: self.said(), "Orca says it is on", 30)

    def said(self):
        """Every utterance since the last call."""
        lines = self.speech.read_text(encoding="utf-8").splitlines()
        new, self.read = lines[self.read:], len(lines)
        return [json.loads(line) for line in new]

    def settle(self, quiet=1.5, patience=6, longest=30):
        """Waits until Orca has been silent for `quiet` seconds, after having
        spoken or after `patience` seconds, and returns what it said."""
        start = last = time.monotonic()
        spoken = []
        while True:
            time.sleep(0.1)
            now = time.monotonic()
            new = self.said()
            if new:
                spoken += new
                last = now
            if now - last >= quiet and (spoken or now - start >= patience):
                return spoken
            if now - start > longest:
                raise AssertionError(f"Orca never fell silent: {spoken}")

    def focus(self):
        """Gives the X focus to the browser's window: with no window manager
        to do it, Orca would not follow the page's focus."""
        windows = web_test.wait_until(lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "."],
            stdout=subprocess.PIPE, text=True).stdout.split(), "a window", 30)
        subprocess.run(["xdotool", "windowfocus", "--sync", windows[-1]], check=True)

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


class ScreenReader:
    """Whole games heard through Orca in the engine `engine` of
    browsers.ENGINES (mixed into a unittest.TestCase for each, below)."""
    engine = None

    @classmethod
    def setUpClass(cls):
        cls.started = time.monotonic()
        cls.desktop = Desktop()
        try:
            cls.browser = browsers.ENGINES[cls.engine](visible=True)
        except BaseException:
            cls.desktop.stop()
            raise
        cls.desktop.focus()
        cls.desktop.settle()
        cls.spoken = 0  # characters spoken after the Enters of the game that grows up

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.desktop.stop()
        print(f"\n{cls.browser.name} {cls.browser.version} with Orca: "
              f"{time.monotonic() - cls.started:.0f} s", file=sys.stderr)

    def label(self):
        return self.browser.run("return document.getElementById('entry').getAttribute('aria-label');")

    def test_whole_games_heard(self):
        for what, restored, lines in GAMES:
            with self.subTest(what):
                self.browser.open("about:blank")
                self.desktop.settle(quiet=0.5, patience=0.5)
                fragment = "".join(quote(line + "\n") for line in restored)
                self.browser.open(PAGE.as_uri() + ("#" + fragment if fragment else ""))
                self.heard_on_open(restored, self.desktop.settle())
                typed = list(restored)
                for line in lines:
                    self.browser.type(line)
                    self.desktop.settle(quiet=0.5, patience=0.5)
                    before = web_test.console_screen(tuple(typed))[0]
                    typed.append(line)
                    after, waiting = web_test.console_screen(tuple(typed))
                    self.browser.type("\n")
                    self.heard_after_enter(line, after[len(before):], waiting, self.desktop.settle())

    def heard_on_open(self, restored, spoken):
        """On open: the field's label, then the game's prompt, and nothing
        else of the game's screen."""
        screen = web_test.console_screen(tuple(restored))[0]
        prompt = screen.rstrip().rsplit("\n", 1)[-1]  # a yes or no's ends with a line feed
        heard = compact(" ".join(spoken))
        self.assertIn(compact(self.label()), heard, spoken)
        self.assertIn(compact(prompt), heard[heard.index(compact(self.label())):], spoken)
        earlier = [compact(piece) for piece in screen[:-len(prompt)].split("\n")]
        for piece in earlier:
            if len(piece) > 1:  # not an answer: a digit may be any word's
                self.assertNotIn(piece, heard, spoken)

    def heard_after_enter(self, line, news, waiting, spoken):
        """After an Enter: the player's line at most once, then the game's
        new text, in order; after an ending, then the button to play again."""
        heard = compact(" ".join(spoken))
        echo = compact(line)
        added = compact(news[len(line) + 1:])
        if echo and heard.startswith(echo + echo):
            self.fail(f"the player's line twice: {spoken}")
        if echo and heard.startswith(echo):
            heard = heard[len(echo):]
        if waiting:
            self.assertEqual(added, heard, spoken)
        else:
            self.assertEqual(added, heard[:len(added)], spoken)
            self.assertIn(AGAIN, heard[len(added):], spoken)


if __name__ == "__main__":
    web_test.NATIVE_GAME = os.path.abspath(sys.argv[1])
    PAGE = pathlib.Path(sys.argv[2]).resolve()
    for engine in sys.argv[3:] or ["chromium", "firefox"]:
        name = f"ScreenReaderIn{browsers.ENGINES[engine].name}"
        globals()[name] = type(name, (ScreenReader, unittest.TestCase), {"engine": engine})
    unittest.main(argv=sys.argv[:1], verbosity=2)
