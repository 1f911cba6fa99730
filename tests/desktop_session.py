# SPDX-License-Identifier: GPL-3.0-or-later
"""A desktop of its own for the tests that read Kugelix as a screen reader does:
an Xvfb server with openbox, accessibility switched on in the session bus that
dbus-run-session gives the caller, and the program found on the AT-SPI bus."""

import os
import re
import subprocess
import time

import pyatspi
from gi.repository import Gio, GLib

TIMEOUT_SECONDS = 20
RECORDS_FILE = "4ts8h3.cdt"
CELL_NAME = re.compile(r"^([1-8]), ([1-8]): (\S+)$")
EMPTY = "пусто"
SETTLE_SECONDS = 0.6
LIFT_PAUSE_SECONDS = 0.4
KEY_DELAY_MS = 150


def poll(probe, what, timeout=TIMEOUT_SECONDS):
    """The first true value probe() returns within the time limit."""
    deadline = time.monotonic() + timeout
    while True:
        pump_events()
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.1)


def pump_events():
    """Hands the accessibility events that have come to their listeners."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def key(*names, delay_ms=KEY_DELAY_MS):
    subprocess.run(["xdotool", "key", "--delay", str(delay_ms), *names], check=True)


def descendants(accessible):
    for child in accessible:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def extents(accessible):
    return accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def records_file_bytes(table):
    """The records file of ranks 1 to 10 given as (name, score); "&" shows as typed."""
    lines = []
    for name, score in table:
        lines += [name.replace("&", "&&"), score]
    return "".join(line + "\r\n" for line in lines).encode("cp1251")


def enable_accessibility():
    """What a screen reader does when it starts: the toolkits then export their trees."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled",
                                         GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, -1, None)


def find_application(name="Kugelix"):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name and app.childCount > 0:
            return app
    return None


class Desktop:
    """The processes of one desktop, ended in reverse order by stop()."""

    def __init__(self):
        self.processes = []

    def start(self, command, **options):
        options.setdefault("stdout", subprocess.DEVNULL)
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, **options)
        self.processes.append(process)
        return process

    def start_display(self):
        """Xvfb on a free display number it picks itself, and openbox on it."""
        read_end, write_end = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                    "-nolisten", "tcp", "-noreset"], pass_fds=[write_end],
                   stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as display:
            os.environ["DISPLAY"] = ":" + display.readline().strip()
        # Tests elsewhere run on Qt's offscreen platform; these need the real one.
        os.environ.pop("QT_QPA_PLATFORM", None)
        self.start(["openbox", "--sm-disable"], stderr=subprocess.DEVNULL)
        poll(lambda: subprocess.run(["xdotool", "get_num_desktops"], capture_output=True)
             .returncode == 0, "openbox")

    def stop(self):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.processes = []


class PersonsPace:
    """Keys as a person does, with the pauses in which a screen reader speaks."""

    key_delay_ms = KEY_DELAY_MS

    @staticmethod
    def lifted():
        time.sleep(LIFT_PAUSE_SECONDS)

    @staticmethod
    def dropped():
        time.sleep(SETTLE_SECONDS)


class KeyboardPlayer:
    """Plays on the board with keys only; reads the cells to choose its moves.
    pace gives the delay between keys and waits after a lift and after a drop."""

    def __init__(self, board, pace=PersonsPace):
        self.board = board
        self.cursor = (0, 0)
        self.moves = 0
        self.goal = None
        # Whether the moves build runs; without, they only fill the board.
        self.aiming = True
        self.pace = pace

    def cells(self):
        found = {}
        for accessible in descendants(self.board):
            match = CELL_NAME.match(accessible.name or "")
            if match:
                found[(int(match.group(2)) - 1, int(match.group(1)) - 1)] = match.group(3)
        return found

    def go(self, cell):
        (x, y), (tx, ty) = self.cursor, cell
        keys = (["Right"] * (tx - x) + ["Left"] * (x - tx) + ["Down"] * (ty - y)
                + ["Up"] * (y - ty))
        if keys:
            key(*keys, delay_ms=self.pace.key_delay_ms)
        self.cursor = cell

    def move(self, source, target):
        self.go(source)
        key("space", delay_ms=self.pace.key_delay_ms)
        self.pace.lifted()
        self.go(target)
        key("space", delay_ms=self.pace.key_delay_ms)
        self.moves += 1
        self.pace.dropped()

    def goal_for(self, cells):
        """Five cells in a row and a colour that has the balls to fill them."""
        best = None
        for colour in set(cells.values()) - {EMPTY}:
            for y in range(8):
                for x0 in range(4):
                    window = [(x0 + i, y) for i in range(5)]
                    if not self.feasible(cells, colour):
                        continue
                    rank = (sum(cells[c] == colour for c in window),
                            -sum(cells[c] not in (EMPTY, colour) for c in window))
                    if best is None or rank > best[0]:
                        best = (rank, (colour, window))
        return best[1] if best else None

    @staticmethod
    def feasible(cells, colour):
        return sum(seen == colour for seen in cells.values()) >= 5

    def next_move(self):
        """Towards the goal of five of one colour in a row, or any move without one
        or when not aiming."""
        cells = self.cells()
        empty = [c for c, colour in cells.items() if colour == EMPTY]
        if not self.aiming:
            self.goal = None
        elif not (self.goal and self.feasible(cells, self.goal[0])):
            self.goal = self.goal_for(cells)
        if self.goal is None:
            balls = sorted(c for c, colour in cells.items() if colour != EMPTY)
            source = balls[self.moves % len(balls)]
            return source, min(empty, key=lambda c: abs(c[0] - source[0]) + abs(c[1] - source[1]))
        colour, window = self.goal
        for cell in window:
            if cells[cell] not in (EMPTY, colour):
                return cell, next(c for c in empty if c not in window)
        gap = next(c for c in window if cells[c] == EMPTY)
        spare = [c for c, seen in cells.items() if seen == colour and c not in window]
        return min(spare, key=lambda c: abs(c[0] - gap[0]) + abs(c[1] - gap[1])), gap

    def play_move(self):
        source, target = self.next_move()
        self.move(source, target)

    def free_cells(self):
        return sum(colour == EMPTY for colour in self.cells().values())

    def refused_move(self):
        """A ball dropped on another ball: it goes back."""
        balls = sorted(c for c, colour in self.cells().items() if colour != EMPTY)
        self.move(balls[0], balls[1])


def play_to_the_end(player, told, max_moves=80, ends=True):
    """A game of three balls a move: a refused drop, the countdown left to run
    out, then runs until one is cleared and a move that spends its bonus point,
    and moves that fill the board until the game ends (unless ends is false: then
    up to max_moves). told() is what the game has told so far. Says each stage as
    it comes, for a log of where a game that failed had got to."""
    player.refused_move()
    say("a drop refused; waiting for the countdown to run out")
    poll(lambda: "5 секунд" in told(), "the countdown's warning", 25)
    poll(lambda: "Новые шары" in told().rpartition("5 секунд")[2],
         "the balls of the countdown's end", 10)
    say("the countdown ran out; moves towards a run")
    while "Убран ряд" not in told() and player.free_cells() >= 3 and player.moves < max_moves // 2:
        player.play_move()
    player.play_move()
    say("a run cleared after %d moves; filling the board" % player.moves)
    player.aiming = False
    while player.free_cells() >= 3 and player.moves < max_moves:
        player.play_move()
    if ends:
        poll(lambda: "Игра окончена" in told(), "the end of the game", 5)
        say("the game ended after %d moves" % player.moves)


def say(stage):
    print("keyboard game:", stage, flush=True)


class Heard:
    """The focus changes and the notifications shown, as they reach the bus; and
    the pace of a keyboard player that keys as fast as the game tells its moves."""

    key_delay_ms = 10
    LIFT_WORDS = ("Взят шар",)
    # A drop lands the ball or sends it back.
    DROP_WORDS = ("Шар поставлен", "Клетка занята")

    def __init__(self):
        self.focused = []
        self.shown = []
        self.told_before = {}
        pyatspi.Registry.registerEventListener(self.hear, "object:state-changed:focused",
                                               "object:state-changed:showing")

    def stop(self):
        pyatspi.Registry.deregisterEventListener(self.hear, "object:state-changed:focused",
                                                 "object:state-changed:showing")

    def hear(self, event):
        if not event.detail1:
            return
        role = event.source.getRole()
        if event.type.endswith("focused"):
            self.focused.append((event.source.name, role))
        elif role == pyatspi.ROLE_NOTIFICATION:
            self.shown.append(event.source.name)

    def forget(self):
        pump_events()
        self.focused.clear()
        self.told_before = {words: self.told(words) for words in (self.LIFT_WORDS, self.DROP_WORDS)}

    def new_focus(self, pattern=None):
        """The next focus heard (whose name matches pattern), or None."""
        while self.focused:
            name, role = self.focused.pop(0)
            if pattern is None or pattern.match(name):
                return name, role
        return None

    def notices(self):
        pump_events()
        return "\n".join(self.shown)

    def told(self, words):
        """How many notices shown so far hold any of words."""
        pump_events()
        return sum(any(w in notice for w in words) for notice in self.shown)

    def told_anew(self, words):
        """Waits for the next notice that holds any of words."""
        before = self.told_before[words]
        poll(lambda: self.told(words) > before, "a notice of " + " or ".join(words))
        self.told_before[words] = self.told(words)

    def lifted(self):
        self.told_anew(self.LIFT_WORDS)

    def dropped(self):
        """Waits until the drop just keyed is told, with what it brought (its new
        balls, the run it completed): the cells then read as the game left them."""
        self.told_anew(self.DROP_WORDS)
