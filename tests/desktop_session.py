# SPDX-License-Identifier: GPL-3.0-or-later
"""A desktop of its own for the tests that read Kugelix as a screen reader does:
an Xvfb server with openbox, accessibility switched on in the session bus that
dbus-run-session gives the caller, and the program found on the AT-SPI bus."""

import os
import subprocess
import time

import pyatspi
from gi.repository import Gio, GLib

TIMEOUT_SECONDS = 20
RECORDS_FILE = "4ts8h3.cdt"


def poll(probe, what, timeout=TIMEOUT_SECONDS):
    """The first true value probe() returns within the time limit."""
    deadline = time.monotonic() + timeout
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
