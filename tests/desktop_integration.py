#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program as a desktop and a screen reader see it.

Starts Kugelix in its own Xvfb server with openbox, in a folder holding a known
records file, inside the session D-Bus that dbus-run-session gives this script,
switches accessibility on as a screen reader does, and reads the program through
AT-SPI: the ten names and scores of the table, the score and bonus labels, the
cells' colours (checked against the pixels on the screen, before and after a
move made with the real pointer) and the countdown. It also checks that the
windows' class is the desktop entry's StartupWMClass, that the board reads as one
table of 8 by 8 cells, and plays a game with keys only: Tab through the buttons,
the focus on the board's cells, and every kind of notification the game shows
(a lift, a drop, a drop refused, new balls, a run, a bonus point spent, the
countdown's warning, the end of the game) reaching the bus.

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

from gi.repository import GLib

from desktop_session import (CELL_NAME, EMPTY, RECORDS_FILE, Desktop, Heard, KeyboardPlayer,
                             descendants, enable_accessibility, extents, find_application, key,
                             play_to_the_end, poll, records_file_bytes)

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
COUNTDOWN_TEXT = re.compile(r"^Осталось секунд: (\d+)$")
# The events of a change of an object's name, text, value or state.
CHANGE_EVENTS = ["object:property-change", "object:text-changed", "object:state-changed",
                 "object:value-changed"]


def text_of(accessible):
    try:
        return accessible.queryText().getText(0, -1)
    except NotImplementedError:
        return ""


class DesktopIntegrationTest(unittest.TestCase):
    binary = None
    desktop_file = None

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop()
        cls.addClassCleanup(cls.desktop.stop)
        cls.folder = tempfile.TemporaryDirectory()
        cls.addClassCleanup(cls.folder.cleanup)
        runtime = tempfile.TemporaryDirectory()
        cls.addClassCleanup(runtime.cleanup)
        os.environ["XDG_RUNTIME_DIR"] = runtime.name
        with open(os.path.join(cls.folder.name, RECORDS_FILE), "wb") as records:
            records.write(records_file_bytes(TABLE))
        cls.desktop.start_display()
        enable_accessibility()
        cls.desktop.start([cls.binary], cwd=cls.folder.name)
        cls.app = poll(find_application, "Kugelix on the accessibility bus")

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
            if colour == EMPTY:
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
        balls = [key for key, colour in names.items() if colour != EMPTY]
        print("cells with balls:", {key: names[key] for key in balls})
        self.assertEqual(len(balls), 1)
        self.assert_cells_drawn_as_named(names, objects)

        countdowns = [a for a in descendants(board) if COUNTDOWN_TEXT.match(text_of(a))]
        self.assertEqual(len(countdowns), 1)
        self.assert_countdown_read_live(countdowns[0])

        # A move lands the ball on another cell and brings one new ball.
        source = balls[0]
        target = "a88" if source != "a88" else "a11"
        colour = names[source]
        self.drag(objects[source], objects[target])
        moved = poll(lambda: (lambda n: n if n[target] == colour else None)(
            self.cells(board)[0]), "the ball's colour on " + target)
        print("after the move:", {key: c for key, c in moved.items() if c != EMPTY})
        self.assertEqual(sum(c != EMPTY for c in moved.values()), 2)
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

    def test_4_board_reads_as_one_table_of_cells(self):
        board = poll(self.board_window, "the board window")
        table = next(a for a in descendants(board) if a.getRole() == pyatspi.ROLE_TABLE)
        grid = table.queryTable()
        self.assertEqual((grid.nRows, grid.nColumns), (8, 8))
        for row in range(8):
            for column in range(8):
                cell = grid.getAccessibleAt(row, column)
                self.assertEqual(cell.getRole(), pyatspi.ROLE_TABLE_CELL)
                match = CELL_NAME.match(cell.name)
                self.assertEqual((int(match.group(1)), int(match.group(2))), (row + 1, column + 1))
                index = grid.getIndexAt(row, column)
                self.assertEqual((grid.getRowAtIndex(index), grid.getColumnAtIndex(index)),
                                 (row, column))
        self.assertEqual(len([a for a in descendants(board)
                              if a.getRole() == pyatspi.ROLE_TABLE_CELL]), 64)
        # The score and the bonus are labelled by their captions.
        for caption in ["Ваш счет:", "Бонус"]:
            label = next(a for a in self.labels(board) if a.name == caption)
            targets = [relation.getTarget(0) for relation in label.getRelationSet()
                       if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR]
            self.assertEqual([t.name for t in targets], [self.label_right_of(board, caption)])

    def test_5_a_keyboard_game_and_what_it_tells_reach_the_bus(self):
        heard = Heard()
        self.addCleanup(heard.stop)
        # The game of the tests before is closed; Return takes the name offered.
        self.close_board()
        main = poll(self.main_window, "the main window")
        poll(lambda: main.getState().contains(pyatspi.STATE_ACTIVE), "the main window active")
        time.sleep(0.5)
        heard.forget()

        # Tab goes from button to button; the last one starts three balls a move.
        path = []
        for _ in range(5):
            key("Tab")
            path.append(poll(heard.new_focus, "a focused button"))
            if path[-1] == ("Очень сложная", pyatspi.ROLE_PUSH_BUTTON):
                break
        self.assertEqual(path[-1], ("Очень сложная", pyatspi.ROLE_PUSH_BUTTON), path)
        self.assertTrue(all(role == pyatspi.ROLE_PUSH_BUTTON for _, role in path), path)

        # The board takes the focus on its first cell, and the arrows move it.
        key("space")
        board = poll(self.board_window, "the board window")
        self.assertEqual(board.name, "Kugelix: игра")
        self.assertEqual(main.name, "Kugelix: уровни и рекорды")
        focus = poll(lambda: heard.new_focus(CELL_NAME), "the first cell's focus")
        self.assertTrue(focus[0].startswith("1, 1: "), focus)
        self.assertEqual(focus[1], pyatspi.ROLE_TABLE_CELL)
        key("Right")
        self.assertTrue(poll(lambda: heard.new_focus(CELL_NAME), "a12")[0].startswith("1, 2: "))
        key("Down")
        self.assertTrue(poll(lambda: heard.new_focus(CELL_NAME), "a22")[0].startswith("2, 2: "))

        player = KeyboardPlayer(board, heard)
        player.cursor = (1, 1)
        play_to_the_end(player, heard.notices)
        told = heard.notices()
        print("told:", told.replace("\n", "\n      "))
        for words in ["Взят шар", "Шар поставлен", "Клетка занята", "Новые шары",
                      "Убран ряд из", "Потрачено очко бонуса", "5 секунд",
                      "Игра окончена. Ваш счет: "]:
            self.assertIn(words, told)
        self.close_board()

    def test_6_records_read_as_ranks_after_the_buttons(self):
        main = poll(self.main_window, "the main window")
        group = next(a for a in descendants(main) if a.name == "Рекорды"
                     and a.getRole() != pyatspi.ROLE_TABLE)
        ranks = next(a for a in descendants(group) if a.getRole() == pyatspi.ROLE_TABLE)
        self.assertEqual(ranks.name, "Рекорды")
        grid = ranks.queryTable()
        self.assertEqual((grid.nRows, grid.nColumns), (10, 1))
        rows = [grid.getAccessibleAt(row, 0).name for row in range(10)]
        # The game of the test before entered its score above a rank.
        self.assertEqual(rows[0], "1. Анна 950")
        self.assertTrue(all(re.match(r"^%d\. .+ \d+$" % (k + 1), row)
                            for k, row in enumerate(rows)), rows)

    def assert_countdown_read_live(self, countdown):
        """A client that keeps what it read, as a screen reader does while its loop
        runs, reads the seconds the dots show after ticks that told it nothing:
        the countdown has no name to keep, and its text is asked for each time."""
        told = []

        def hear(event):
            if event.source == countdown:
                told.append(event.type)
        pyatspi.Registry.registerEventListener(hear, *CHANGE_EVENTS)
        self.addCleanup(pyatspi.Registry.deregisterEventListener, hear, *CHANGE_EVENTS)
        read = []

        def read_it():
            read.append((countdown.name, int(COUNTDOWN_TEXT.match(text_of(countdown)).group(1))))
            if len(read) == 2:
                pyatspi.Registry.stop()
            return GLib.SOURCE_REMOVE
        GLib.timeout_add(200, read_it)
        GLib.timeout_add(3000, read_it)
        pyatspi.Registry.start()
        print("countdown read with the cache on:", read)
        (name_before, before), (name_after, after) = read
        self.assertEqual((name_before, name_after), ("", ""))
        self.assertTrue(1 <= before <= 18 and 1 <= after <= 18, read)
        # Five or six ticks: two or three seconds fewer, or a new round begun.
        self.assertTrue(before - 4 <= after <= before - 1 or after >= 15, read)
        self.assertEqual(told, [])

    def close_board(self):
        subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Kugelix$",
                        "windowactivate", "--sync", "%@"], capture_output=True)
        board = self.board_window()
        if board is None:
            return
        key("alt+F4")
        poll(lambda: any(a.name == "Введите ваше имя" for a in descendants(self.app)),
             "the name prompt")
        key("Return")
        poll(lambda: self.board_window() is None, "the board window to close")


if __name__ == "__main__":
    # pyatspi calls interfaces that PyGObject calls deprecated.
    warnings.simplefilter("ignore", DeprecationWarning)
    DesktopIntegrationTest.binary, DesktopIntegrationTest.desktop_file = map(
        os.path.abspath, sys.argv[1:3])
    unittest.main(argv=sys.argv[:1], verbosity=2)
