#!/usr/bin/python3
"""Plays whole games on the web page with the Orca screen reader running, in
Chromium and in Firefox, and checks what Orca speaks, as a blind player
hears it: on opening the page as a player opens a link, from the browser's
own address bar, the game's prompt after the field's label;
after each Enter, the text the game added, in order, with the player's own
line at most once and nothing that was on the screen before; after an
ending, the ending, then why the game stopped reading where a word stood
for a number, and how to play again; and after one Tab, as that line
tells, the button to play again.

Each engine gets a virtual display of its own (Xvfb), a session bus and an
Orca whose speech goes to a log (speech_log.py) instead of a sound device.
The expected texts come from the real native game, as in web_test.py.

Usage: screen_reader_test.py NATIVE_GAME PAGE [ENGINE ...]   (chromium,
firefox; both when none is named; it installs the Debian packages it needs
when they are missing, and starts its own X display)
"""
import atexit
import ctypes
import json
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = pathlib.Path(__file__).resolve().parent

# What the suite runs: the screen reader, its accessibility bus, a virtual
# display and a bus to run them on, a way to focus a window, the browsers
# and Selenium, which the modules below import.
PACKAGES = ["orca", "at-spi2-core", "xvfb", "dbus-daemon", "xdotool", "chromium",
            "chromium-driver", "python3-selenium", "firefox-esr"]
if __name__ == "__main__":
    subprocess.run([HERE.parent / "scripts" / "install-deps", *PACKAGES], check=True)

import browsers  # noqa: E402
import web_test  # noqa: E402

NATIVE_GAME = None
PAGE = None

# Whole games: what they are, the lines in the address when the page opens,
# the lines then typed, and at most how many characters a screen reader may
# speak after their Enters (all the page has it say, the line to play again
# included; not what Orca adds, in some runs and not others, of where the
# focus went as an ending hides the field) for each character of the game's
# last screen, or None.
GAMES = [
    # rule: budget: a total of exactly the budget
    # rule: survival limit: strength one above the limit at year 4's check
    ("grows up", [], ["小明", "6", "7", "7", "0", "0", "0", "0"], 1.3),
    # rule: survival limit: strength at the limit as typed, the others one above
    ("dies at once", [], ["Ming", "4", "5", "5"], None),
    ("restored from a link", ["小明", "6", "7", "7", "0"], ["0", "1"], None),
    ("restored at the agility", ["Ming", "6"], ["6", "6", "0", "1"], None),
    ("a full-width digit, named after the ending", [], ["小明", "５"], None),
    ("the 点 of 6点, left over for the agility", [], ["小明", "6点"], None),
    # rule: budget: a total of exactly the budget
    ("a number too large at age two's question", ["小明", "6", "7"], ["7", "+12345678901"], None),
]

AGAIN = "再玩一次"

# True once the game is ready and waits for a line in the focused field;
# false on any other page, such as the blank one before it.
READY = """const entry = document.getElementById("entry");
const screen = document.getElementById("screen");
return !!entry && !screen.hasAttribute("aria-busy") &&
  !entry.hidden && !entry.disabled && document.activeElement === entry;"""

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


PR_SET_CHILD_SUBREAPER = 36


class Desktop:
    """A virtual display with a session bus and Orca running in it, each
    process started here and ended here, in reverse order. The processes the
    bus starts on demand (the accessibility bus and its registry) become
    this process's own children when their parent ends, to be reaped here."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="childhood-orca-")
        self.speech = pathlib.Path(self.folder, "speech.log")
        self.speech.touch()
        self.processes = []
        atexit.register(self.stop)  # also when the suite is interrupted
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
        ctypes.CDLL(None).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        read, write = os.pipe()
        self.spawn(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                    "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as displays:
            display = displays.readline().strip()
        if not display:
            raise RuntimeError("Xvfb did not start")
        bus = self.spawn(["dbus-daemon", "--config-file", self.bus_configuration(), "--nofork",
                          "--print-address"], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True)
        address = bus.stdout.readline().strip()
        bus.stdout.close()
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

    def bus_configuration(self):
        """A session bus's configuration that starts on demand the
        accessibility bus, and no other service (no portal, no settings
        store, which would outlive their bus and keep files in the folder)."""
        services = pathlib.Path(self.folder, "services")
        services.mkdir()
        shutil.copy("/usr/share/dbus-1/services/org.a11y.Bus.service", services)
        configuration = pathlib.Path(self.folder, "bus.conf")
        configuration.write_text(f"""<busconfig>
  <type>session</type>
  <listen>unix:dir={self.folder}</listen>
  <auth>EXTERNAL</auth>
  <servicedir>{services}</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
""")
        return str(configuration)

    def focus(self):
        """Gives the X focus to the browser's window: with no window manager
        to do it, Orca would not follow the page's focus."""
        windows = web_test.wait_until(lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "."],
            stdout=subprocess.PIPE, text=True).stdout.split(), "a window", 30)
        subprocess.run(["xdotool", "windowfocus", "--sync", windows[-1]], check=True)

    def keys(self, *names):
        """Presses the keys `names` (xdotool's names) on the focused window,
        as a player's keyboard does."""
        subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True)

    def type(self, text):
        """Types `text`, of ASCII, on the focused window, key by key."""
        subprocess.run(["xdotool", "type", "--delay", "5", text], check=True)

    def stop(self):
        """Ends the browsers on the display, then what start() started, once."""
        browsers.close_all()
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.processes = []
        self.reap()
        shutil.rmtree(self.folder, ignore_errors=True)

    def reap(self):
        """Waits for the children left, which end with the bus they served,
        and ends any still there after five seconds."""
        deadline = time.monotonic() + 5
        while True:
            try:
                pid, _ = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                return
            if pid == 0 and time.monotonic() > deadline:
                for child in pathlib.Path("/proc").glob("[0-9]*"):
                    try:
                        parent = (child / "stat").read_text().rsplit(")", 1)[1].split()[1]
                    except OSError:
                        continue
                    if int(parent) == os.getpid():
                        try:
                            os.kill(int(child.name), signal.SIGTERM)
                        except ProcessLookupError:
                            pass
                deadline += 5
            elif pid == 0:
                time.sleep(0.1)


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

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.desktop.stop()
        print(f"\n{cls.browser.name} {cls.browser.version} with Orca: "
              f"{time.monotonic() - cls.started:.0f} s", file=sys.stderr)

    def label(self):
        return self.browser.run("return document.getElementById('label').textContent;")

    def test_whole_games_heard(self):
        for what, restored, lines, spoken_per_shown in GAMES:
            with self.subTest(what):
                self.heard_on_open(restored, self.open_and_hear(restored))
                typed = list(restored)
                spoken = 0
                of_the_focus = 0  # what Orca said of where the focus went
                for line in lines:
                    self.browser.type(line)
                    self.desktop.settle(quiet=0.5, patience=0.5)
                    before = web_test.native_screen(NATIVE_GAME, tuple(typed))[0]
                    typed.append(line)
                    after, waiting = web_test.native_screen(NATIVE_GAME, tuple(typed))
                    self.browser.type("\n")
                    heard = self.desktop.settle()
                    said = len(compact(" ".join(heard)))
                    if not waiting:
                        heard = self.without_the_page_s_focus(heard)
                    spoken += len(compact(" ".join(heard)))
                    of_the_focus += said - len(compact(" ".join(heard)))
                    self.heard_after_enter(line, after[len(before):], waiting, heard)
                if not waiting:
                    self.heard_after_tab()
                shown = len(compact(after))
                print(f"\n{what}: {spoken} characters spoken after the Enters, "
                      f"{spoken / shown:.2f} a character of the screen, and {of_the_focus} "
                      f"of where the focus went", file=sys.stderr)
                if spoken_per_shown:
                    self.assertLessEqual(spoken, spoken_per_shown * shown)

    def open_and_hear(self, restored):
        """Opens the page with the lines `restored` in its address as a
        player opens a link: typed into the browser's own address bar, from
        a blank tab, then Enter. Waits until the game is ready and returns
        what Orca said from the Enter on."""
        fragment = web_test.fragment_of(restored)
        self.browser.open("about:blank")
        self.desktop.settle(quiet=0.5, patience=0.5)
        self.desktop.keys("ctrl+l")
        self.desktop.type(PAGE.as_uri() + ("#" + fragment if fragment else ""))
        # Delete takes away what the bar may have added to complete the
        # address from its history, a longer game's.
        self.desktop.keys("Delete")
        self.desktop.settle(quiet=0.5, patience=0.5)
        self.desktop.keys("Return")
        web_test.wait_until(lambda: self.browser.run(READY), "the game is ready")
        return self.desktop.settle(quiet=2)

    def heard_on_open(self, restored, spoken):
        """On open: the field's label, then the game's prompt, and nothing
        else of the game's screen."""
        screen = web_test.native_screen(NATIVE_GAME, tuple(restored))[0]
        prompt = screen.rstrip().rsplit("\n", 1)[-1]  # a yes or no's ends with a line feed
        heard = compact(" ".join(spoken))
        label = compact(self.label())
        self.assertIn(label, heard, spoken)
        self.assertIn(compact(prompt), heard[heard.index(label) + len(label):], spoken)
        earlier = [compact(piece) for piece in screen.rstrip()[:-len(prompt)].split("\n")]
        for piece in earlier:
            if len(piece) > 1:  # not an answer: a digit may be any word's
                self.assertNotIn(piece, heard, spoken)

    def heard_after_enter(self, line, news, waiting, spoken):
        """After an Enter: the player's line at most once, then the game's
        new text, in order; after an ending, then why the game stopped
        reading when the page says so, and how to play again (what Orca says
        of the focus then is taken out of `spoken` before)."""
        heard = compact(" ".join(spoken))
        echo = compact(line)
        added = compact(news[len(line) + 1:])
        if echo and heard.startswith(echo + echo):
            self.fail(f"the player's line twice: {spoken}")
        if echo and heard.startswith(echo):
            heard = heard[len(echo):]
        if not waiting:
            added += compact(self.browser.run("return document.getElementById('over').textContent;"))
            self.assertIn(AGAIN, added)
        self.assertEqual(added, heard, spoken)

    def heard_after_tab(self):
        """After an ending, the one Tab that the spoken line tells of reaches
        再玩一次, and Orca says so."""
        self.browser.press(browsers.TAB)
        heard = self.desktop.settle(patience=10)
        self.assertEqual("again", self.browser.run("return document.activeElement.id;"), heard)
        button = self.browser.run("return document.getElementById('again').textContent;")
        self.assertIn(compact(button), compact(" ".join(heard)), heard)

    def without_the_page_s_focus(self, spoken):
        """`spoken` without what Orca may say as an ending hides the field
        and the focus goes to the page: the page's title and role, and the
        mode Orca goes into there."""
        title = self.browser.run("return document.title;")
        return [said for said in spoken
                if not said.startswith(title) and said not in ("Browse mode", "Focus mode")]


if __name__ == "__main__":
    browsers.clean_up_at_exit()
    NATIVE_GAME = os.path.abspath(sys.argv[1])
    PAGE = pathlib.Path(sys.argv[2]).resolve()
    for engine in sys.argv[3:] or ["chromium", "firefox"]:
        name = f"ScreenReaderIn{browsers.ENGINES[engine].name}"
        globals()[name] = type(name, (ScreenReader, unittest.TestCase), {"engine": engine})
    unittest.main(argv=sys.argv[:1], verbosity=2)
