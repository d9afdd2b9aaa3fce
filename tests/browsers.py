"""The three browser engines the web edition is tested in, behind one small
driver: Chromium (Blink) and WebKitGTK (WebKit) through Selenium, Firefox ESR
(Gecko) through its own Marionette protocol, as Debian has no geckodriver.
All three come from Debian's packages; WebKitGTK needs an X display
(xvfb-run).

Each browser starts in the colour scheme it is given ("light" or "dark"),
opens pages, runs scripts in them, types into the focused element (a "\\n"
is the Enter key) or presses keys wherever the focus is, clicks by id, opens
and closes tabs, takes screenshots, sizes itself like a phone, and tells
what the page logged to its console, and all the engine logs while it opens
a page, until the page has settled (settling).

Each browser keeps its files in a folder of its own in the temporary
folder, childhood-ENGINE-*, which is also the TMPDIR of the processes it
starts, and by which they are found: when it quits, and, once the program
has called clean_up_at_exit(), when the program ends, however it ends, what
is left of them is ended and the folder removed.
"""
import atexit
import base64
import json
import os
import pathlib
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time
import warnings
from unittest import mock

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.webkitgtk.options import Options as WebKitOptions

ENTER = "\ue007"  # WebDriver's Enter key
TAB = "\ue004"    # and its Tab key

# Debian's Selenium warns of its own WebKitGTK driver's old ways.
warnings.filterwarnings("ignore", category=DeprecationWarning, module="selenium")


def keys(text):
    return text.replace("\n", ENTER)


def interrupt(number, frame):
    """A signal handler that stops the program as Ctrl+C does."""
    raise KeyboardInterrupt(signal.Signals(number).name)


FOLDERS = set()  # the folders of the browsers not yet closed


def browser_folder(engine):
    """A new folder for one browser of `engine`, kept until close() or the
    program's end: the TMPDIR of every process the browser starts."""
    folder = tempfile.mkdtemp(prefix=f"childhood-{engine}-")
    FOLDERS.add(folder)
    return folder


def processes_of(folder):
    """The ids of the processes whose TMPDIR is `folder` and of all they
    started (Chromium's own children write over their environment)."""
    tmpdir = f"TMPDIR={folder}".encode()
    children, found = {}, set()
    for entry in pathlib.Path("/proc").glob("[0-9]*"):
        try:
            parent = int((entry / "stat").read_text().rsplit(")", 1)[1].split()[1])
            environment = (entry / "environ").read_bytes().split(b"\0")
        except (OSError, IndexError):  # ended meanwhile, or not this user's
            continue
        children.setdefault(parent, []).append(int(entry.name))
        if tmpdir in environment:
            found.add(int(entry.name))
    new = list(found)
    while new:
        for child in children.get(new.pop(), []):
            if child not in found:
                found.add(child)
                new.append(child)
    found.discard(os.getpid())
    return found


def signal_all(pids, number):
    """Sends the signal `number` to each of `pids` that is still there."""
    for pid in pids:
        try:
            os.kill(pid, number)
        except ProcessLookupError:
            pass


def end_processes(folder):
    """Kills every process of processes_of(`folder`). All are stopped first,
    until none is found that is not: a stopped process starts no other, and
    none of them is left an orphan, out of sight, as its parent dies."""
    stopped = set()
    while new := processes_of(folder) - stopped:
        signal_all(new, signal.SIGSTOP)
        stopped |= new
    signal_all(stopped, signal.SIGKILL)


def remove_folder(folder):
    """Removes `folder`, trying again for a few seconds while a browser's last
    processes may still write in it."""
    deadline = time.monotonic() + 5
    while os.path.exists(folder) and time.monotonic() < deadline:
        shutil.rmtree(folder, ignore_errors=True)
        time.sleep(0.1)


def close(folder):
    """Ends what is left of the browser of `folder` and removes the folder;
    once it is closed, does nothing."""
    end_processes(folder)
    remove_folder(folder)
    FOLDERS.discard(folder)


def close_all():
    """Ends every browser not yet closed, and removes its folder."""
    for folder in list(FOLDERS):
        close(folder)


def close_at_exit():
    """close_all() as the program ends, however it ends; a second signal
    does not cut it short."""
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, signal.SIG_IGN)
    close_all()


def clean_up_at_exit():
    """Has every browser not yet closed ended, and its folder removed, when
    this program ends: at its exit, and on SIGTERM and SIGHUP (a CI runner's
    time-out, `timeout`, a closed terminal), sent to this program alone,
    which end it as Ctrl+C does. A program calls it once, before it starts
    a browser."""
    # Not an exception of its own: unittest records any other exception
    # raised in a test and goes on with the next one; KeyboardInterrupt ends
    # the run.
    signal.signal(signal.SIGTERM, interrupt)
    signal.signal(signal.SIGHUP, interrupt)
    atexit.register(close_at_exit)


class ChromeDriver(webdriver.Chrome):
    """Selenium's Chromium, whose processes and folder go when it quits."""

    def __init__(self, folder, **arguments):
        self.folder = folder
        super().__init__(**arguments)

    def quit(self):
        try:
            super().quit()
        finally:
            close(self.folder)


def start_browser(width, height, visible=False):
    """Chromium under Selenium, for the tests and the benchmark: headless, or
    `visible` in the X display with its accessibility on, for a screen reader.
    Its profile and temporary files live in its folder (browser_folder)."""
    folder = browser_folder("chromium")
    options = webdriver.ChromeOptions()
    shown = "--force-renderer-accessibility" if visible else "--headless=new"
    for flag in [shown, "--no-sandbox", "--disable-gpu", "--disable-quic",
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync",
                 f"--window-size={width},{height}",
                 f"--user-data-dir={os.path.join(folder, 'profile')}"]:
        options.add_argument(flag)
    options.binary_location = "/usr/bin/chromium"
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    service = Service("/usr/bin/chromedriver", env={**os.environ, "TMPDIR": folder})
    return ChromeDriver(folder, service=service, options=options)


def settling(condition):
    """A script that defines settled(view, done), which calls done() once
    `condition`, an expression of a page's `document`, holds in the window
    `view`, and then a frame and a timer of that window have run: so has
    all that the page had set going by then (its next frame's work, its
    timers of no delay)."""
    return f"""
const settled = (view, done) => {{
  let holds = false;
  try {{
    holds = ((document) => ({condition}))(view.document);
  }} catch (error) {{}}  // a window still on its way to the page
  if (holds) view.requestAnimationFrame(() => view.setTimeout(done, 0));
  else setTimeout(() => settled(view, done), 10);
}};
"""


class Engine:
    """What every engine does the same way."""

    def opening_console(self, url, condition):
        """Opens `url` and returns all the engine logged since the last call
        of messages(), the page's opening included, once it has settled:
        `condition` holds in it (see settling)."""
        self.open(url)
        self.run_async(settling(condition) + "settled(window, arguments[arguments.length - 1]);")
        return self.messages()


class SeleniumBrowser(Engine):
    """What Chromium and WebKit share: the standard WebDriver commands."""

    def __init__(self, driver):
        self.driver = driver

    def open(self, url):
        self.driver.get(url)

    def refresh(self):
        self.driver.refresh()

    def back(self):
        self.driver.back()

    def url(self):
        return self.driver.current_url

    def run(self, script, *args):
        return self.driver.execute_script(script, *args)

    def run_async(self, script, *args):
        """Runs a script that calls its last argument when it is done."""
        return self.driver.execute_async_script(script, *args)

    def type(self, text):
        self.driver.switch_to.active_element.send_keys(keys(text))

    def press(self, text):
        ActionChains(self.driver).send_keys(keys(text)).perform()

    def click(self, id):
        self.driver.find_element(By.ID, id).click()

    def new_tab(self, url):
        self.driver.switch_to.new_window("tab")
        self.driver.get(url)

    def close_tab(self):
        self.driver.close()
        self.driver.switch_to.window(self.driver.window_handles[0])

    def screenshot(self, path):
        self.driver.save_screenshot(str(path))

    def quit(self):
        self.driver.quit()


class Chromium(SeleniumBrowser):
    name = "Chromium"

    def __init__(self, scheme="light", visible=False):
        super().__init__(start_browser(1200, 900, visible))
        self.version = self.driver.capabilities["browserVersion"]
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": scheme}]})

    def phone(self):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True})

    def messages(self):
        """What the page logged since the last call: every level."""
        return [entry["message"] for entry in self.driver.get_log("browser")]


# Records, in the page, what WebKit would log of it: WebDriver cannot read
# WebKit's console, but the page sees its own policy violations and errors.
WATCH = """
if (!window.problems) {
  window.problems = [];
  document.addEventListener("securitypolicyviolation",
    (e) => problems.push("refused by the policy: " + e.blockedURI + " " + e.violatedDirective));
  window.addEventListener("error", (e) => problems.push("error: " + e.message));
  window.addEventListener("unhandledrejection", (e) => problems.push("rejected: " + e.reason));
}
"""


MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"

# The page that opens a page for WebKit.opening_console, and logs once that
# page has settled.
OPENER = """<!DOCTYPE html>
<meta charset="utf-8">
<title>opener</title>
<script>
{settling}
settled(window.open({url}), () => console.log("settled"));
</script>
"""


class WebKit(SeleniumBrowser):
    """WebKitGTK's MiniBrowser. WebDriver cannot read its console, so what
    it logs is watched from the page, from the moment each page is opened:
    policy violations, errors and rejected promises, not warnings. Only a
    MiniBrowser started without WebDriver writes its whole console out
    (opening_console). Its window is at least 447 pixels wide, and its
    colour scheme is GTK's, set when it starts (GTK_THEME)."""
    name = "WebKit"

    def __init__(self, scheme="light"):
        options = WebKitOptions()
        options.binary_location = MINIBROWSER
        options.add_argument("--automation")
        self.folder = browser_folder("webkit")
        # Selenium starts WebKit's driver with this program's environment.
        started_with = {"TMPDIR": self.folder}
        if scheme == "dark":
            started_with["GTK_THEME"] = "Adwaita:dark"
        with mock.patch.dict(os.environ, started_with):
            driver = webdriver.WebKitGTK(executable_path="/usr/bin/WebKitWebDriver",
                                         options=options)
        super().__init__(driver)
        self.version = self.driver.capabilities.get("browserVersion", "")
        self.seen = []

    def collect(self):
        """Keeps what the open page has seen, before it goes."""
        try:
            self.seen += self.run("const seen = window.problems || []; "
                                  "window.problems = []; return seen;") or []
        except Exception:  # no page open yet
            pass

    def navigate(self, go, *args):
        """Goes to another page with `go`, watching it once it is there."""
        self.collect()
        go(*args)
        self.run(WATCH)

    def open(self, url):
        self.navigate(super().open, url)

    def refresh(self):
        self.navigate(super().refresh)

    def back(self):
        self.navigate(super().back)

    def new_tab(self, url):
        self.navigate(super().new_tab, url)

    def close_tab(self):
        self.collect()
        super().close_tab()

    def phone(self):
        self.driver.set_window_size(390, 844)

    def messages(self):
        self.collect()
        seen, self.seen = self.seen, []
        return seen

    def opening_console(self, url, condition):
        """Opens `url`, and returns everything WebKit logs, warnings too,
        while a MiniBrowser of its own opens it, until it has settled:
        `condition` holds in it (see settling). Started without WebDriver and
        asked to, a MiniBrowser writes each console message as a line with
        "CONSOLE" in it (to its standard error, whatever the setting's name
        says), but no script of the test runs in its pages: OPENER, a page of
        the test's own, opens `url` in a window of its own, which it may look
        into (file: pages are let read each other), and logs once it has
        settled."""
        self.open(url)
        opener = pathlib.Path(self.folder, "opener.html")
        opener.write_text(OPENER.format(
            settling=settling(f"document.URL === {json.dumps(url)} && ({condition})"),
            url=json.dumps(url)), encoding="utf-8")
        written = []
        with subprocess.Popen([MINIBROWSER, "--enable-write-console-messages-to-stdout=true",
                               "--allow-file-access-from-file-urls=true",
                               "--javascript-can-open-windows-automatically=true",
                               opener.as_uri()],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              start_new_session=True,
                              env={**os.environ, "TMPDIR": self.folder}) as browser:
            too_long = threading.Timer(30, os.killpg, (browser.pid, signal.SIGKILL))
            too_long.start()
            try:
                for line in browser.stderr:
                    line = line.decode(errors="replace")
                    if line.startswith(opener.as_uri()) and line.endswith(" settled\n"):
                        break
                    written.append(line)
                else:
                    raise AssertionError(f"{url} never settled in a MiniBrowser of its own")
            finally:
                too_long.cancel()
                try:
                    os.killpg(browser.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        return [line.rstrip("\n") for line in written if "CONSOLE" in line]

    def quit(self):
        try:
            super().quit()
        finally:
            close(self.folder)


# A line that a page's console.log, warn, error, ... wrote (its arguments
# as source text), and not one of the browser's own modules, which writes its
# name and a colon first, then its arguments on lines of their own.
LOGGED = re.compile(r"console\.\w+: (?![\w.-]+: *$)")


class Firefox(Engine):
    """Firefox ESR, headless (or `visible` in the X display), driven over
    Marionette: each command a JSON array [0, id, name, parameters] with its
    length in front, each answer [1, id, error, result]. Its window is at
    least 500 pixels wide. What a page's own script logs never reaches the
    console service that Marionette may read, so Firefox writes it out to
    a file of its folder (console.txt) instead."""
    name = "Firefox"

    def __init__(self, scheme="light", visible=False):
        self.folder = browser_folder("firefox")
        self.profile = os.path.join(self.folder, "profile")
        os.mkdir(self.profile)
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        with open(os.path.join(self.profile, "user.js"), "w") as prefs:
            for name, value in [("marionette.port", port),
                                ("browser.shell.checkDefaultBrowser", False),
                                ("datareporting.policy.dataSubmissionEnabled", False),
                                ("app.update.disabledForTesting", True),
                                ("browser.aboutwelcome.enabled", False),
                                ("network.dns.disableIPv6", True),
                                ("devtools.console.stdout.content", True),
                                ("layout.css.prefers-color-scheme.content-override",
                                 0 if scheme == "dark" else 1)]:
                prefs.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        with open(os.path.join(self.folder, "console.txt"), "wb") as written:
            self.process = subprocess.Popen(
                ["firefox-esr", *([] if visible else ["--headless"]), "--marionette",
                 "-remote-allow-system-access", "--no-remote", "--profile", self.profile],
                stdout=written, stderr=subprocess.DEVNULL,
                env={**os.environ, "TMPDIR": self.folder})
        self.written_read = 0
        deadline = time.monotonic() + 30
        while True:
            try:
                self.socket = socket.create_connection(("127.0.0.1", port))
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.1)
        self.stream = self.socket.makefile("rb")
        self.last = 0
        self.receive()  # the greeting
        self.version = self.call("WebDriver:NewSession", {"capabilities": {}})[
            "capabilities"]["browserVersion"]
        self.console_read = self.in_chrome("return Services.console.getMessageArray().length;")

    def receive(self):
        length = b""
        while (byte := self.stream.read(1)) != b":":
            if not byte:
                raise ConnectionError("Firefox closed Marionette")
            length += byte
        return json.loads(self.stream.read(int(length)))

    def call(self, name, parameters=None):
        self.last += 1
        data = json.dumps([0, self.last, name, parameters or {}]).encode()
        self.socket.sendall(str(len(data)).encode() + b":" + data)
        _, _, error, result = self.receive()
        if error:
            raise RuntimeError(f"{name}: {error.get('error')}: {error.get('message')}")
        return result

    def in_chrome(self, script, *args):
        """Runs a script with the browser's own privileges."""
        self.call("Marionette:SetContext", {"value": "chrome"})
        try:
            return self.run(script, *args)
        finally:
            self.call("Marionette:SetContext", {"value": "content"})

    def open(self, url):
        self.call("WebDriver:Navigate", {"url": url})

    def refresh(self):
        self.call("WebDriver:Refresh")

    def back(self):
        self.call("WebDriver:Back")

    def url(self):
        return self.call("WebDriver:GetCurrentURL")["value"]

    def run(self, script, *args):
        return self.call("WebDriver:ExecuteScript", {"script": script, "args": list(args)})["value"]

    def run_async(self, script, *args):
        """Runs a script that calls its last argument when it is done."""
        return self.call("WebDriver:ExecuteAsyncScript",
                         {"script": script, "args": list(args)})["value"]

    def element(self, reference):
        return next(iter(reference.values()))

    def type(self, text):
        active = self.call("WebDriver:GetActiveElement")["value"]
        self.call("WebDriver:ElementSendKeys", {"id": self.element(active), "text": keys(text)})

    def press(self, text):
        actions = []
        for key in keys(text):
            actions += [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]
        self.call("WebDriver:PerformActions",
                  {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})
        self.call("WebDriver:ReleaseActions")

    def click(self, id):
        found = self.call("WebDriver:FindElement", {"using": "css selector", "value": f"#{id}"})
        self.call("WebDriver:ElementClick", {"id": self.element(found["value"])})

    def new_tab(self, url):
        handle = self.call("WebDriver:NewWindow", {"type": "tab"})["handle"]
        self.call("WebDriver:SwitchToWindow", {"handle": handle})
        self.open(url)

    def close_tab(self):
        self.call("WebDriver:CloseWindow")
        first = self.call("WebDriver:GetWindowHandles")[0]
        self.call("WebDriver:SwitchToWindow", {"handle": first})

    def screenshot(self, path):
        data = self.call("WebDriver:TakeScreenshot", {"full": False, "hash": False})["value"]
        with open(path, "wb") as png:
            png.write(base64.b64decode(data))

    def phone(self):
        self.call("WebDriver:SetWindowRect", {"width": 390, "height": 844})

    def messages(self):
        """What pages logged since the last call: errors and warnings whose
        source is a page (file: or http:), every policy violation, and every
        line a page's script logged, at any level."""
        found = self.in_chrome("""
            const all = Services.console.getMessageArray().slice(arguments[0]);
            return [all.length + arguments[0], all.filter((m) => m instanceof Ci.nsIScriptError &&
                (/^(file|https?):/.test(m.sourceName) || m.category === "CSP"))
              .map((m) => m.errorMessage + " (" + m.sourceName + ")")];""", self.console_read)
        self.console_read = found[0]
        with open(os.path.join(self.folder, "console.txt"), "rb") as written:
            written.seek(self.written_read)
            data = written.read()
        whole = data[:data.rfind(b"\n") + 1]  # a line cut short is read next time
        self.written_read += len(whole)
        return found[1] + [line for line in whole.decode(errors="replace").splitlines()
                           if LOGGED.match(line)]

    def quit(self):
        try:
            self.call("Marionette:Quit", {"flags": ["eForceQuit"]})
        except (OSError, RuntimeError, ConnectionError):
            pass
        try:
            self.process.wait(20)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.stream.close()
        self.socket.close()
        close(self.folder)


ENGINES = {"chromium": Chromium, "webkit": WebKit, "firefox": Firefox}
