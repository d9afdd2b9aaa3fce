#!/usr/bin/python3
"""Checks that the page tests, sent SIGTERM (as a CI runner's time-out or
`timeout` sends it: to the Python process alone, not to the browsers it
started), end as on Ctrl+C: within 15 seconds, with no process of their
browsers and drivers left running, and no childhood-* folder of theirs left
in the temporary folder.

Each case runs tests/web_test.py in one engine, in a session of its own and
with a scratch folder of its own as TMPDIR, and sends the signal once a
process of the case's name has run for the case's seconds: chromedriver at
once, while Chromium is still starting, or the browser itself, the page
tests under way.

Usage: stop_test.py NATIVE_GAME PAGE BYTES_PAGE
"""
import os
import pathlib
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = pathlib.Path(__file__).resolve().parent

# What runs, what to wait for (a process's name) and how long after it
# appears the signal goes.
CASES = [
    ("chromium", "chromedriver", 0),
    ("chromium", "chromium", 3),
    ("firefox", "firefox-esr", 3),
]

ARGUMENTS = []  # the native game and the two pages, for web_test.py


def processes():
    """Every live process but this one, as (pid, name, session, environment
    and command line as bytes); zombies, already dead, are left out."""
    found = []
    for entry in pathlib.Path("/proc").glob("[0-9]*"):
        try:
            name, rest = (entry / "stat").read_text().rsplit(")", 1)
            state, _, _, session = rest.split()[:4]
            told = (entry / "environ").read_bytes() + (entry / "cmdline").read_bytes()
        except (OSError, ValueError):  # gone meanwhile, or not ours to read
            continue
        if state != "Z" and int(entry.name) != os.getpid():
            found.append((int(entry.name), name.split("(", 1)[1], int(session), told))
    return found


class Stop(unittest.TestCase):
    def test_sigterm_ends_the_browsers_with_the_program(self):
        # The scratch's name is short: Chromium's socket, two folders below
        # it, fails to open once its path passes 107 bytes.
        for engine, waited, seconds in CASES:
            with self.subTest(engine=engine, after=waited), \
                    tempfile.TemporaryDirectory(prefix="childhood-stop-") as scratch:
                self.stopped_leaves_nothing(engine, waited, seconds, scratch)

    def stopped_leaves_nothing(self, engine, waited, seconds, scratch):
        """Sends SIGTERM to web_test.py in `engine` once `waited` has run
        for `seconds`, then requires the program ended and nothing of it
        is left that names `scratch` or runs in its session."""
        said = tempfile.TemporaryFile()
        program = subprocess.Popen(
            [sys.executable, HERE / "web_test.py", *ARGUMENTS, engine],
            env=dict(os.environ, TMPDIR=scratch), start_new_session=True,
            stdout=subprocess.DEVNULL, stderr=said)

        def left():
            return [(pid, name) for pid, name, session, told in processes()
                    if session == program.pid or scratch.encode() in told]

        try:
            deadline = time.monotonic() + 60
            while not any(name == waited for _, name in left()):
                if program.poll() is not None:
                    said.seek(0)
                    self.fail(f"web_test.py ended before {waited} started:\n"
                              + said.read().decode(errors="replace")[-2000:])
                self.assertLess(time.monotonic(), deadline, f"no {waited} in a minute")
                time.sleep(0.05)
            time.sleep(seconds)
            started = time.monotonic()
            program.send_signal(signal.SIGTERM)
            try:
                program.wait(15)
            except subprocess.TimeoutExpired:
                self.fail("web_test.py still runs 15 s after SIGTERM")
            print(f"\n{engine}, after {waited}: ended in {time.monotonic() - started:.1f} s",
                  file=sys.stderr)
            folders = [path.name for path in pathlib.Path(scratch).glob("childhood-*")]
            self.assertEqual({"processes": [], "folders": []},
                             {"processes": left(), "folders": folders}, "left behind")
        finally:
            program.kill()
            program.wait()
            said.close()
            for pid, _ in left():  # what a failure leaves, ended here
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass


if __name__ == "__main__":
    ARGUMENTS = [os.path.abspath(path) for path in sys.argv[1:4]]
    unittest.main(argv=sys.argv[:1], verbosity=2)
