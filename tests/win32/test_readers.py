"""What the two main Windows screen readers would say, by their rules (tests/win32/
reader_rules.cpp, a client in another Wine process), at each moment of a countdown: the window
gets the keyboard, Page Up, a tick, and zero while another program has the keyboard and the
clock stays on top ("Altijd boven"; without it NVDA drops the events of a background window).

Wine runs no reader and its UI Automation core reads no live setting and raises no
notification (Wine 8), so Narrator's live region is checked here as the change raised, and its
setting in-process (win32_backend_tests).

Environment (tests/win32/CMakeLists.txt): MURVIK_READER_RULES, the client's command line."""

import os
import shlex
import subprocess
import threading
import time
import unittest

from murvik_e2e import Desktop, main, wait_until


class ReaderRules:
    """The client started on the desktop; what it reports, in the order the events came."""

    def __init__(self, desktop, start_seconds):
        self.process = desktop.spawn(shlex.split(os.environ["MURVIK_READER_RULES"]),
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     text=True, encoding="utf-8", errors="replace")
        self.lines = []
        self.ready = threading.Event()
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()
        wait_until(lambda: self.ready.is_set() or self.process.poll() is not None,
                   start_seconds, 0.1, "the reader-rule client to hook the events")
        if not self.ready.is_set():
            raise AssertionError(f"the client ended with {self.process.returncode}")

    def _read(self):
        for line in self.process.stdout:
            fields = line.rstrip("\n").split("\t")
            if fields == ["ready"]:
                self.ready.set()
            elif len(fields) == 5:
                with self.lock:
                    self.lines.append((int(fields[0]), *fields[1:]))
                    self.lines.sort(key=lambda entry: entry[0])

    def mark(self):
        with self.lock:
            return len(self.lines)

    def said(self, since, until=None):
        """{reader: [(event, text), ...]} of the lines from index since."""
        with self.lock:
            lines = self.lines[since:until]
        result = {"nvda": [], "narrator": []}
        for _, reader, event, text, detail in lines:
            if reader in result:
                result[reader].append((event, text) if reader == "nvda" else
                                      (event, text, detail))
        return result

    def events(self, since=0):
        with self.lock:
            return [entry for entry in self.lines[since:] if entry[1] == "event"]


class ScreenReaders(unittest.TestCase):
    def test_what_each_reader_says_at_each_moment(self):
        start_seconds = float(os.environ.get("MURVIK_START_SECONDS", 90))
        with Desktop() as desktop:
            readers = ReaderRules(desktop, start_seconds)
            moments = {}
            try:
                self.walk(desktop, readers, moments)
            finally:
                print("events:", *readers.events(), sep="\n  ")
                for moment, said in moments.items():
                    print(f"{moment}: {said}")

    def settle(self, readers, seconds=2.0):
        """Until no line has come for a while: the readers have said all they would."""
        last = -1
        while readers.mark() != last:
            last = readers.mark()
            time.sleep(seconds)

    def walk(self, desktop, readers, moments):
        since = readers.mark()
        desktop.start_clock()
        x, y, width, height = desktop.geometry()
        self.settle(readers)
        moments["keyboard"] = readers.said(since)
        self.assertEqual(moments["keyboard"]["nvda"], [("focus", " 0:00")],
                         "the digits, the focus, say the time as the window gets the keyboard")


        # A reader reads the name when it takes the event: the second key once the first
        # name was read (an emulated reader takes seconds), as a person presses it.
        since = readers.mark()
        desktop.key("Prior")
        wait_until(lambda: ("namechange", " 0:01") in readers.said(since)["nvda"], 60,
                   what="the first new name read")
        desktop.key("Prior")
        released = time.monotonic()
        wait_until(lambda: desktop.title() == "Murvik T: 0:02", 5, what="the caption 0:02")
        self.settle(readers)
        moments["page up"] = readers.said(since)
        self.assertEqual(moments["page up"]["nvda"], [("namechange", " 0:01"),
                                                      ("namechange", " 0:02")],
                         "the focus's new names")

        since = readers.mark()
        wait_until(lambda: desktop.title() == "Murvik T: 0:01", 70, what="the tick to 0:01")
        ticked = time.monotonic()
        self.assertGreater(ticked - released, 59.0)
        self.settle(readers)
        moments["tick"] = readers.said(since)
        self.assertEqual(moments["tick"]["nvda"], [("namechange", " 0:01")])

        # "Altijd boven", then someone else's window takes the keyboard before zero.
        desktop.choose_menu_item(1, (x + 20, y + height - 20))
        other = desktop.spawn(["xmessage", "-geometry", "-0-0", "elsewhere"])
        other_window = wait_until(lambda: desktop.find_window("^xmessage$"), 20,
                                  what="another window")
        desktop.focus(other_window)
        self.settle(readers)
        since = readers.mark()
        wait_until(lambda: desktop.title() == "Murvik T: 0:00", ticked + 70 - time.monotonic(),
                   what="the tick to 0:00")
        self.settle(readers, 3.0)
        moments["zero, another program in front"] = readers.said(since)
        said = moments["zero, another program in front"]
        self.assertEqual(said["nvda"], [("alert", "Murvik T: 0:00")],
                         "the alert object, and no name change: the digits are not the focus")
        self.assertEqual([(event, text) for event, text, _ in said["narrator"]],
                         [("liveregion", "Murvik T: 0:00")], "the live region, once, at zero")
        other.terminate()
        # Narrator reads every change of a live region: none per Page key or minute.
        for moment in ("keyboard", "page up", "tick"):
            self.assertNotIn("liveregion", [event for event, _, _ in moments[moment]["narrator"]],
                             moment)


if __name__ == "__main__":
    main()
