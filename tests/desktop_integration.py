#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program as a desktop and a screen reader see it.

Starts Kugelix in its own Xvfb server with openbox, in a folder holding a known
records file, inside the session D-Bus that dbus-run-session gives this script,
switches accessibility on as a screen reader does, and reads the program through
AT-SPI: the ten names and scores of the table, the score and bonus labels, the
cells' colours (checked against the pixels on the screen, before and after a
move made with the real pointer) and the countdown. It also checks that the
windows' class is the desktop entry's StartupWMClass.

Usage: dbus-run-session -- desktop_integration.py KUGELIX_BINARY DESKTOP_FILE
"""

import os
import re
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

import pyatspi
from gi.repository import Gio, GLib

TIMEOUT_SECONDS = 20
RECORDS_FILE = "4ts8h3.cdt"

# Ranks 1 to 10; "&&" shows as one "&".
TABLE = [("Анна", "950"), ("Борис", "820"), ("Вера", "700"), ("Глеб", "640"),
         ("Дина", "515"), ("Егор", "400"), ("Жанна", "333"), ("Зоя & Ян", "210"),
         ("Игорь", "99"), ("Кира", "7")]

# The full colour of each ball, shown in its bright spot, by its accessible name.
BALL_COLOURS = {
    "красный": (238, 2, 2), "желтый": (243, 243, 4), "зеленый": (2, 242, 2),
    "синий": (2, 2, 240), "оранжевый": (249, 115, 2), "голубой": (18, 243, 248),
    "хаки": (188, 161, 85), "фиолетовый": (158, 5, 153),
}
# The centre of a ball's bright spot, relative to its cell.
SPOT = (23, 10)
CELL_NAME = re.compile(r"^a([1-8])([1-8]): (\S+)$")
COUNTDOWN_NAME = re.compile(r"^Осталось секунд: (\d+)$")


def poll(probe, what):
    """The first true value probe() returns within the time limit."""
    deadline = time.monotonic() + TIMEOUT_SECONDS
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.1)


def descendants(accessible):
    for child in accessible:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def extents(accessible):
    return accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def record_file_bytes():
    lines = []
    for name, score in TABLE:
        lines += [name.replace("&", "&&"), score]
    return "".join(line + "\r\n" for line in lines).encode("cp1251")


def enable_accessibility():
    """What a screen reader does when it starts: the toolkits then export their trees."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled",
                                         GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, -1, None)


class DesktopIntegrationTest(unittest.TestCase):
    binary = None
    desktop_file = None

    @classmethod
    def setUpClass(cls):
        cls.processes = []
        cls.addClassCleanup(cls.stop_all)
        cls.folder = tempfile.TemporaryDirectory()
        cls.addClassCleanup(cls.folder.cleanup)
        runtime = tempfile.TemporaryDirectory()
        cls.addClassCleanup(runtime.cleanup)
        os.environ["XDG_RUNTIME_DIR"] = runtime.name
        with open(os.path.join(cls.folder.name, RECORDS_FILE), "wb") as records:
            records.write(record_file_bytes())
        cls.start_display()
        enable_accessibility()
        cls.start([cls.binary], cwd=cls.folder.name)
        cls.app = poll(cls.find_application, "Kugelix on the accessibility bus")

    @classmethod
    def stop_all(cls):
        for process in reversed(cls.processes):
            process.terminate()
            process.wait(5)

    @classmethod
    def start(cls, command, **options):
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   **options)
        cls.processes.append(process)
        return process

    @classmethod
    def start_display(cls):
        read_end, write_end = os.pipe()
        cls.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", "-noreset"], pass_fds=[write_end],
                  stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as display:
            os.environ["DISPLAY"] = ":" + display.readline().strip()
        # Tests elsewhere run on Qt's offscreen platform; this one needs the real one.
        os.environ.pop("QT_QPA_PLATFORM", None)
        cls.start(["openbox", "--sm-disable"], stderr=subprocess.DEVNULL)
        poll(lambda: subprocess.run(["xdotool", "get_num_desktops"], capture_output=True)
             .returncode == 0, "openbox")

    @classmethod
    def find_application(cls):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Kugelix" and app.childCount > 0:
                return app
        return None

    def frames(self):
        return [child for child in self.app if child.getRole() == pyatspi.ROLE_FRAME]

    def labels(self, frame):
        return [a for a in descendants(frame) if a.getRole() == pyatspi.ROLE_LABEL]

    def main_window(self):
        for frame in self.frames():
            if any(a.getRole() == pyatspi.ROLE_PUSH_BUTTON for a in descendants(frame)):
                return frame
        return None

    def board_window(self):
        for frame in self.frames():
            if any(CELL_NAME.match(a.name) for a in descendants(frame)):
                if frame.getState().contains(pyatspi.STATE_SHOWING):
                    return frame
        return None

    def label_right_of(self, frame, caption):
        """The text of the label on the same line as the label caption, to its right."""
        labels = self.labels(frame)
        anchor = next(extents(a) for a in labels if a.name == caption)
        beside = [(extents(a).x, a.name) for a in labels
                  if extents(a).y == anchor.y and extents(a).x > anchor.x]
        return min(beside)[1]

    def cells(self, board):
        """Cell image name to colour name, and cell image name to its accessible."""
        names, objects = {}, {}
        for accessible in descendants(board):
            match = CELL_NAME.match(accessible.name)
            if match:
                key = "a" + match.group(1) + match.group(2)
                names[key] = match.group(3)
                objects[key] = accessible
        return names, objects

    def screenshot(self):
        """The screen as rows of (red, green, blue)."""
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                             capture_output=True, check=True).stdout
        fields = ppm.split(maxsplit=4)
        width, height = int(fields[1]), int(fields[2])
        pixels = fields[4]
        return lambda x, y: tuple(pixels[3 * (y * width + x):3 * (y * width + x) + 3])

    def assert_cells_drawn_as_named(self, names, objects):
        pixel = self.screenshot()
        for key, colour in names.items():
            if colour == "пусто":
                continue
            self.assertIn(colour, BALL_COLOURS, key)
            box = extents(objects[key])
            seen = pixel(box.x + SPOT[0], box.y + SPOT[1])
            nearest = min(BALL_COLOURS, key=lambda c: sum(
                (a - b) ** 2 for a, b in zip(BALL_COLOURS[c], seen)))
            self.assertEqual(nearest, colour, "%s shows %s" % (key, seen))

    def drag(self, source, target):
        start, end = extents(source), extents(target)
        points = [(start.x + 17, start.y + 17), (start.x + 20, start.y + 20),
                  ((start.x + end.x) // 2 + 17, (start.y + end.y) // 2 + 17),
                  (end.x + 17, end.y + 17)]
        subprocess.run(["xdotool", "mousemove", "--sync", *map(str, points[0]),
                        "mousedown", "1"], check=True)
        for point in points[1:]:
            subprocess.run(["xdotool", "mousemove", "--sync", *map(str, point)], check=True)
        subprocess.run(["xdotool", "mouseup", "1"], check=True)

    def test_1_table_reads_names_and_scores_by_rank(self):
        main = poll(self.main_window, "the main window")
        labels = [(extents(a).y, extents(a).x, a.name) for a in self.labels(main)]
        rows = {}
        for y, x, name in sorted(labels):
            rows.setdefault(y, []).append(name)
        self.assertEqual(list(rows.values()), [list(entry) for entry in TABLE])

    def test_2_board_reads_score_bonus_cells_and_countdown(self):
        main = self.main_window()
        button = next(a for a in descendants(main) if a.name == "Очень легкая")
        button.queryAction().doAction(0)
        board = poll(self.board_window, "the board window")
        self.assertEqual(self.label_right_of(board, "Ваш счет:"), "0")
        self.assertEqual(self.label_right_of(board, "Бонус"), "0")

        names, objects = self.cells(board)
        self.assertEqual(len(names), 64)
        balls = [key for key, colour in names.items() if colour != "пусто"]
        print("cells with balls:", {key: names[key] for key in balls})
        self.assertEqual(len(balls), 1)
        self.assert_cells_drawn_as_named(names, objects)

        seconds = [int(m.group(1)) for m in map(COUNTDOWN_NAME.match,
                                                 (a.name for a in descendants(board))) if m]
        self.assertEqual(len(seconds), 1)
        self.assertTrue(1 <= seconds[0] <= 18, seconds)

        # A move lands the ball on another cell and brings one new ball.
        source = balls[0]
        target = "a88" if source != "a88" else "a11"
        colour = names[source]
        self.drag(objects[source], objects[target])
        moved = poll(lambda: (lambda n: n if n[target] == colour else None)(
            self.cells(board)[0]), "the ball's colour on " + target)
        print("after the move:", {key: c for key, c in moved.items() if c != "пусто"})
        self.assertEqual(sum(c != "пусто" for c in moved.values()), 2)
        self.assert_cells_drawn_as_named(moved, objects)

    def test_3_window_class_is_the_desktop_entrys(self):
        with open(self.desktop_file, encoding="utf-8") as entry:
            wm_class = re.search(r"^StartupWMClass=(.+)$", entry.read(), re.M).group(1)
        windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Kugelix$"],
                                 capture_output=True, text=True).stdout.split()
        self.assertTrue(windows)
        for window in windows:
            prop = subprocess.run(["xprop", "-id", window, "WM_CLASS"], capture_output=True,
                                  text=True, check=True).stdout
            self.assertEqual(re.findall(r'"([^"]*)"', prop)[1], wm_class, prop)


if __name__ == "__main__":
    # pyatspi calls interfaces that PyGObject calls deprecated.
    warnings.simplefilter("ignore", DeprecationWarning)
    DesktopIntegrationTest.binary, DesktopIntegrationTest.desktop_file = map(
        os.path.abspath, sys.argv[1:3])
    unittest.main(argv=sys.argv[:1], verbosity=2)
