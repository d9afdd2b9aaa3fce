#!/usr/bin/python3
"""Measures how fast the web edition answers, in headless Chromium with its
CPU slowed down RATE times (DevTools' "mid-tier mobile" is 4).

- The first open: the page opened once in each of ten fresh browsers, until
  the first frame that shows a focused field is painted, beside a control
  page with the same heading and fonts and one focused field but no game.
- Then, in one browser that has opened the page before: from opening the
  page to a focused field, and for every line of a whole game from the
  Enter key to the screen holding the echo and the game's next text, laid
  out (`work`), and to the frame that shows it (`frame`, which includes
  waiting for the next frame).

Prints the figures; with targets, marks each one ok or MISSED and exits 1
when one is missed.

Usage: web_latency.py PAGE RATE [FIRST_OPEN_RATIO OPEN_TARGET_MS LINE_TARGET_MS]
"""
import pathlib
import statistics
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests"))
from browsers import clean_up_at_exit, start_browser  # noqa: E402

# A whole game to the end of childhood, with a Chinese name.
GAME = ["李明", "6", "7", "7", "0", "0", "0", "0"]

# Installed before the page's own script: records when the answer field is
# first focused, and for each Enter how long until the page has changed the
# screen (with layout) and until the frame after that change.
PROBE = """
window.probe = {focusedAt: null, lines: []};
let enterAt = null;
document.addEventListener("focusin", (event) => {
  if (event.target.id === "entry" && probe.focusedAt === null) probe.focusedAt = performance.now();
}, true);
document.addEventListener("keydown", (event) => {
  if (event.key === "Enter") enterAt = event.timeStamp;
}, true);
new MutationObserver(() => {
  if (enterAt === null) return;
  const at = enterAt;
  enterAt = null;
  document.body.getBoundingClientRect();
  const work = performance.now() - at;
  requestAnimationFrame(() => probe.lines.push({work: work, frame: performance.now() - at}));
}).observe(document, {subtree: true, childList: true, characterData: true});
"""


# Installed before the page's own script: the time, on the page's clock, at
# which the first frame with a focused field has been painted. A message
# posted from that frame's animation callback is handled after its paint.
READY_PROBE = """
window.readyAt = null;
document.addEventListener("focusin", (event) => {
  if (event.target.tagName !== "INPUT" || window.painting) return;
  window.painting = true;
  requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => { window.readyAt = performance.now(); };
    channel.port2.postMessage(null);
  });
}, true);
"""

# The control for the first open: a Chinese page as plain as it can be, with
# the game's heading and fonts and one focused field, and nothing to run.
CONTROL = """<!doctype html>
<html lang="zh-CN"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>童年 · Childhood</title>
<style>body { font: 18px/1.6 "Microsoft YaHei", "PingFang SC", "Hiragino Sans GB",
"Noto Sans CJK SC", "Source Han Sans SC", "Droid Sans Fallback", "WenQuanYi Micro Hei",
sans-serif; }</style></head>
<body><h1>童年 · Childhood</h1><p>请输入：<input autofocus></p></body></html>
"""


def first_open(url, rate):
    """Opens `url` once in a fresh browser, warmed up on a bare page first,
    and returns when its first frame with a focused field was painted."""
    browser = start_browser(412, 915)
    try:
        browser.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": rate})
        browser.get("data:text/html,<p>warm</p>")
        browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": READY_PROBE})
        browser.get(url)
        return wait_for(browser, "return window.readyAt")
    finally:
        browser.quit()


def press_enter(browser):
    """Presses Enter as the keyboard does, with no driver's work around it."""
    for kind in ("keyDown", "keyUp"):
        browser.execute_cdp_cmd("Input.dispatchKeyEvent", {
            "type": kind, "key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13,
            "nativeVirtualKeyCode": 13, **({"text": "\r"} if kind == "keyDown" else {})})


def wait_for(browser, script, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = browser.execute_script(script)
        if value:
            return value
        time.sleep(0.01)
    raise AssertionError(f"never true: {script}")


def measure(page, rate, games):
    """Opens the page and plays GAME, `games` times over in one browser;
    returns, for each time, open-to-focus and the figures of every line.
    The browser's first page ever is opened and closed before: its one-time
    start-up (fonts, the renderer) is the browser's, not the page's."""
    browser = start_browser(412, 915)
    try:
        browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": PROBE})
        browser.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": rate})
        url = pathlib.Path(page).resolve().as_uri()
        browser.get(url)
        wait_for(browser, "return probe.focusedAt")
        results = []
        for _ in range(games):
            browser.get("about:blank")
            browser.get(url)
            opened = wait_for(browser, "return probe.focusedAt")
            time.sleep(0.5)  # as a player would, who reads the prompt first
            for n, line in enumerate(GAME, 1):
                browser.switch_to.active_element.send_keys(line)
                time.sleep(0.2)  # a player's Enter comes a moment after the last key
                press_enter(browser)
                wait_for(browser, f"return probe.lines.length >= {n}")
                time.sleep(0.2)
            results.append((opened, browser.execute_script("return probe.lines")))
        return results
    finally:
        browser.quit()


def main():
    clean_up_at_exit()
    page, rate = sys.argv[1], float(sys.argv[2])
    targets = [float(t) for t in sys.argv[3:6]]
    browsers, games = 10, 7
    missed = False

    def report(label, values, target):
        """Prints the median of `values` (checked against `target`, unless
        None) and their range."""
        nonlocal missed
        middle = statistics.median(values)
        verdict = ""
        if target is not None:
            verdict = " (target: at most %g ms) %s" % (target, "ok" if middle <= target else "MISSED")
            missed |= middle > target
        print(f"{label}: {middle:.1f} ms{verdict}; {min(values):.1f} to {max(values):.1f} ms")

    slowed = f"CPU slowed {rate:g}x" if rate > 1 else "CPU at full speed"
    with tempfile.TemporaryDirectory(prefix="childhood-latency-control-") as folder:
        control = pathlib.Path(folder, "control.html")
        control.write_text(CONTROL, encoding="utf-8")
        urls = [pathlib.Path(page).resolve().as_uri(), control.as_uri()]
        ready = {url: [] for url in urls}
        for _ in range(browsers):
            for url in urls:  # taken in turns, so that both meet the same load
                ready[url].append(first_open(url, rate))
    print(f"web page, {slowed}, first open, medians of {browsers} fresh browsers:")
    report("  ready (a focused field painted)", ready[urls[0]], None)
    report("  the control page, ready", ready[urls[1]], None)
    ratio = statistics.median(ready[urls[0]]) / statistics.median(ready[urls[1]])
    verdict = ""
    if targets:
        verdict = " (target: at most %g) %s" % (targets[0], "ok" if ratio <= targets[0] else "MISSED")
        missed |= ratio > targets[0]
    print(f"  the page's time over the control's: {ratio:.2f}{verdict}")

    results = measure(page, rate, games)
    print(f"web page, {slowed}, opened before, medians of {games} games:")
    report("  open to a focused field", [opened for opened, _ in results],
           targets[1] if targets else None)
    for n, line in enumerate(GAME):
        report(f"  Enter on {line!r} to the next text on screen",
               [lines[n]["work"] for _, lines in results], targets[2] if targets else None)
        report("    and to the frame that shows it",
               [lines[n]["frame"] for _, lines in results], None)
    sys.exit(1 if missed else 0)


if __name__ == "__main__":
    main()
