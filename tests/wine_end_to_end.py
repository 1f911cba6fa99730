#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real kugelix.exe under Wine, in an X server with the openbox window manager,
driven with real pointer and key events from xdotool and judged from screenshots,
from the error box's text (copied with Ctrl+C, as a Windows message box allows)
and from the bytes of the records file it writes.

Arguments: none. Environment: KUGELIX_EXE, the program; KUGELIX_WINE, the command
that runs a Windows program (default: wine64); DISPLAY, an X server with a window
manager (without it, one of its own is started); KUGELIX_SHOTS, a folder for the
screenshots of the main window, the board and the name prompt (optional)."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TITLE = "Kugelix"
PROMPT_TITLE = "Игрок"
MAIN_CLIENT = (273, 177)
BOARD_CLIENT = (289, 317)
VERY_EASY_BUTTON = (44, 16)  # the middle of Button1, in the main window's client area
PITCH, SIDE, OFFSET = 35, 34, 1
GRID = (153, 153, 204)
BLACK = (0, 0, 0)
TIMEOUT = 20.0
POLL = 0.1

DEFAULT_ENTRIES = [b"???", b"160", b"???", b"80", b"???", b"40", b"???", b"20", b"???",
                   b"10", b"???", b"5", b"???", b"0", b"???", b"0", b"???", b"0", b"???", b"0"]
RECORDS = "4ts8h3.cdt"


def Serialized(entries):
    return b"".join(entry + b"\r\n" for entry in entries)


class Failure(Exception):
    pass


def Check(condition, message):
    if not condition:
        raise Failure(message)


def PollUntil(condition, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result or time.monotonic() > deadline:
            return result
        time.sleep(POLL)


def Tool(*arguments, check=False):
    done = subprocess.run(arguments, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          timeout=TIMEOUT)
    if check and done.returncode != 0:
        raise Failure("%s failed" % " ".join(arguments))
    return done.stdout.decode("utf-8", "replace")


class Screen:
    """A screenshot of the whole screen, read pixel by pixel."""

    def __init__(self):
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             timeout=TIMEOUT).stdout
        fields = ppm.split(maxsplit=4)
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = fields[4]

    def Pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.data[at:at + 3])

    def Area(self, left, top, width, height):
        return [self.Pixel(left + x, top + y) for y in range(height) for x in range(width)]


class Window:
    def __init__(self, identifier):
        self.id = identifier
        info = Tool("xwininfo", "-id", identifier)
        fields = {}
        for line in info.splitlines():
            name, _, value = line.strip().partition(":")
            fields[name] = value.strip()
        self.left = int(fields.get("Absolute upper-left X", "0"))
        self.top = int(fields.get("Absolute upper-left Y", "0"))
        self.size = (int(fields.get("Width", "0")), int(fields.get("Height", "0")))

    def OnScreen(self, x, y):
        return (self.left + x, self.top + y)


def VisibleWindows(title):
    ids = Tool("xdotool", "search", "--onlyvisible", "--name", "^%s$" % title).split()
    return [Window(identifier) for identifier in ids]


def WaitForWindow(title, size=None):
    def Found():
        return [w for w in VisibleWindows(title) if size is None or w.size == size]
    windows = PollUntil(Found)
    Check(windows, "no window %r%s" % (title, "" if size is None else " of %dx%d" % size))
    return windows[0]


def WaitUntilGone(title, size):
    Check(PollUntil(lambda: not [w for w in VisibleWindows(title) if w.size == size]),
          "the window %r of %dx%d stays" % ((title,) + size))


def Focus(window):
    Tool("xdotool", "windowactivate", window.id)
    Check(PollUntil(lambda: Tool("xdotool", "getwindowfocus").strip() == window.id),
          "window %s takes no focus" % window.id)


def Keys(window, keys):
    Focus(window)
    Tool("xdotool", "key", keys, check=True)


def Type(window, text):
    Focus(window)
    Tool("xdotool", "type", "--delay", "100", text, check=True)


def Click(point):
    Tool("xdotool", "mousemove", str(point[0]), str(point[1]), "click", "1", check=True)


def ClientPixels(window):
    shot = Screen()
    return shot, lambda x, y: shot.Pixel(window.left + x, window.top + y)


def CellMiddle(cell):
    x, y = cell
    return [(OFFSET + PITCH * x + dx, OFFSET + PITCH * y + dy)
            for dy in range(8, SIDE - 8) for dx in range(8, SIDE - 8)]


def CellPicture(pixel, cell):
    x, y = cell
    return [pixel(OFFSET + PITCH * x + dx, OFFSET + PITCH * y + dy)
            for dy in range(SIDE) for dx in range(SIDE)]


def BallCells(pixel):
    return [(x, y) for y in range(8) for x in range(8)
            if any(pixel(*p) != BLACK for p in CellMiddle((x, y)))]


def SaveShot(window, name):
    folder = os.environ.get("KUGELIX_SHOTS")
    if not folder:
        return
    os.makedirs(folder, exist_ok=True)
    # The client area and the frame openbox draws around it.
    frame = Tool("xprop", "-id", window.id, "_NET_FRAME_EXTENTS").partition("=")[2]
    left, right, top, bottom = ([int(v) for v in frame.split(",")] if frame.strip()
                                else [0, 0, 0, 0])
    geometry = "%dx%d+%d+%d" % (window.size[0] + left + right, window.size[1] + top + bottom,
                                window.left - left, window.top - top)
    Tool("import", "-window", "root", "-depth", "8", "-crop", geometry, "+repage",
         os.path.join(folder, name), check=True)


class Program:
    """kugelix.exe under Wine in folder."""

    def __init__(self, folder):
        wine = os.environ.get("KUGELIX_WINE") or "/usr/lib/wine/wine64"
        environment = dict(os.environ, WINEDEBUG="-all")
        # A session of its own, so that Stop reaches Wine behind a wrapper script.
        self.process = subprocess.Popen([wine, os.environ["KUGELIX_EXE"]], cwd=folder,
                                        env=environment, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)

    def ExitStatus(self):
        try:
            return self.process.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            return None

    def Stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()


def ErrorBoxText(box):
    """The text of a message box as Ctrl+C puts it on the clipboard."""
    Keys(box, "ctrl+c")
    return PollUntil(lambda: Tool("xclip", "-o", "-selection", "clipboard"), 5.0)


def DragBall(board):
    """Drags the one ball on the board to a far empty cell; returns where it went."""
    def Drawn():
        _, shown = ClientPixels(board)
        return shown if shown(0, 0) == GRID and len(BallCells(shown)) == 1 else None
    pixel = PollUntil(Drawn) or ClientPixels(board)[1]
    balls = BallCells(pixel)
    Check(len(balls) == 1, "want one ball at the start; balls at %s" % balls)
    origin = balls[0]
    target = (5 if origin[0] < 4 else 2, 5 if origin[1] < 4 else 2)
    ball = CellPicture(pixel, origin)
    grip = (OFFSET + PITCH * origin[0] + 17, OFFSET + PITCH * origin[1] + 17)
    drop = (OFFSET + PITCH * target[0] + 17, OFFSET + PITCH * target[1] + 17)
    start = board.OnScreen(*grip)
    Tool("xdotool", "mousemove", str(start[0]), str(start[1]), "mousedown", "1", check=True)
    steps = 10
    for step in range(1, steps + 1):
        point = board.OnScreen(grip[0] + (drop[0] - grip[0]) * step // steps,
                               grip[1] + (drop[1] - grip[1]) * step // steps)
        Tool("xdotool", "mousemove", str(point[0]), str(point[1]), check=True)
    Tool("xdotool", "mouseup", "1", check=True)

    def Landed():
        _, after = ClientPixels(board)
        cells = BallCells(after)
        return (len(cells) == 2 and origin not in cells
                and CellPicture(after, target) == ball)
    Check(PollUntil(Landed), "the ball did not land on %s; balls at %s"
          % (target, BallCells(ClientPixels(board)[1])))
    return target


def WriteRecords(folder, data):
    with open(os.path.join(folder, RECORDS), "wb") as records:
        records.write(data)


def CheckRecords(folder, expected):
    with open(os.path.join(folder, RECORDS), "rb") as records:
        found = records.read()
    Check(found == expected, "the records file holds %r" % found)


def OpenBoard(main):
    Focus(main)
    Click(main.OnScreen(*VERY_EASY_BUTTON))
    return WaitForWindow(TITLE, BOARD_CLIENT)


def CloseBoardAnswering(board, name):
    Keys(board, "alt+F4")
    prompt = WaitForWindow(PROMPT_TITLE)
    SaveShot(prompt, "name-prompt.png")
    if name:
        Type(prompt, name)
    Keys(prompt, "Return")
    WaitUntilGone(PROMPT_TITLE, prompt.size)
    WaitUntilGone(TITLE, BOARD_CLIENT)


def CloseMainWindow(program, main):
    Keys(main, "alt+F4")
    Check(program.ExitStatus() == 0, "the program did not end with status 0")


def FirstStart(folder):
    """From the first start to the first table: the missing file reported, a game,
    a drag, a name, and the default table written."""
    program = Program(folder)
    try:
        first = PollUntil(lambda: VisibleWindows(TITLE))
        Check(len(first) == 1, "want one window at the first start, found %d" % len(first))
        box = first[0]
        Check(box.size != MAIN_CLIENT, "the main window came before the error box")
        text = ErrorBoxText(box)
        Check("File not found." in text.splitlines(), "the error box says %r" % text)
        Keys(box, "Return")
        main = WaitForWindow(TITLE, MAIN_CLIENT)
        WaitUntilGone(TITLE, box.size)
        SaveShot(main, "main-window.png")

        board = OpenBoard(main)
        Focus(board)
        DragBall(board)
        SaveShot(board, "board.png")
        CloseBoardAnswering(board, "Wine")
        CloseMainWindow(program, main)
    finally:
        program.Stop()
    CheckRecords(folder, Serialized(DEFAULT_ENTRIES))


def NameEntersTheTable(folder):
    """A score of 0 beats rank 10's -1: the typed name replaces the offered one."""
    WriteRecords(folder, Serialized(DEFAULT_ENTRIES[:-1] + [b"-1"]))
    program = Program(folder)
    try:
        main = WaitForWindow(TITLE)
        Check(main.size == MAIN_CLIENT, "the main window is not the first window")
        CloseBoardAnswering(OpenBoard(main), "Wine")
        CloseMainWindow(program, main)
    finally:
        program.Stop()
    CheckRecords(folder, Serialized(DEFAULT_ENTRIES[:-2] + [b"Wine", b"0"]))


def TaskkillEndsSaving(folder):
    """taskkill without /F during a game: the table it loaded from a file with LF line
    ends is saved back with CR LF, and the program ends without asking for a name."""
    WriteRecords(folder, b"".join(entry + b"\n" for entry in DEFAULT_ENTRIES))
    program = Program(folder)
    try:
        OpenBoard(WaitForWindow(TITLE, MAIN_CLIENT))
        wine = os.environ.get("KUGELIX_WINE") or "/usr/lib/wine/wine64"
        subprocess.run([wine, "taskkill", "/IM", os.path.basename(os.environ["KUGELIX_EXE"])],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=TIMEOUT,
                       check=True)
        Check(program.ExitStatus() == 0, "the program did not end with status 0")
    finally:
        program.Stop()
    CheckRecords(folder, Serialized(DEFAULT_ENTRIES))


class OwnDisplay:
    """Xvfb on a display it picks itself, with openbox, when none is given."""

    def __init__(self):
        self.processes = []
        if os.environ.get("DISPLAY"):
            return
        server = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24",
                                   "-nolisten", "tcp", "-noreset"],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.processes.append(server)
        os.environ["DISPLAY"] = ":" + server.stdout.readline().decode().strip()
        manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.processes.append(manager)
        PollUntil(lambda: "window id" in Tool("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"))

    def Stop(self):
        for process in reversed(self.processes):
            process.terminate()
            process.wait()


def main():
    display = OwnDisplay()
    failures = 0
    try:
        for test in (FirstStart, NameEntersTheTable, TaskkillEndsSaving):
            folder = tempfile.mkdtemp(prefix="kugelix-wine-")
            try:
                test(folder)
                print("PASS   : %s" % test.__name__)
            except (Failure, subprocess.SubprocessError, OSError) as failure:
                failures += 1
                print("FAIL!  : %s: %s" % (test.__name__, failure))
            finally:
                shutil.rmtree(folder, ignore_errors=True)
    finally:
        display.Stop()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
