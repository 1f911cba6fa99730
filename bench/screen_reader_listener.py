#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A screen reader's ear without its voice: switches the session's accessibility
on, registers for the events a screen reader takes, with the client's cache on
as a screen reader runs it, and hands each event the attributes a screen reader
reads of its source. SIGUSR1 starts the count afresh; SIGUSR2 prints how many
events of each kind came since, one "kind: count" a line; SIGTERM ends it.

Usage: screen_reader_listener.py   (in the session bus of the program watched)
"""

import collections
import os
import signal
import sys

import pyatspi
from gi.repository import GLib

# The tests' own way of switching accessibility on, as a screen reader's start does.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from desktop_session import enable_accessibility  # noqa: E402 pylint: disable=wrong-import-position

# The events Orca's default script listens for.
EVENTS = [
    "focus:", "mouse:button", "window:activate", "window:deactivate", "window:create",
    "document:reload", "document:load-complete", "document:load-stopped",
    "object:property-change:accessible-name", "object:property-change:accessible-description",
    "object:property-change:accessible-value", "object:value-changed",
    "object:text-caret-moved", "object:text-changed:delete", "object:text-changed:insert",
    "object:text-attributes-changed", "object:text-selection-changed",
    "object:active-descendant-changed", "object:selection-changed",
    "object:children-changed:add", "object:children-changed:remove",
    "object:column-reordered", "object:row-reordered",
    "object:state-changed:active", "object:state-changed:busy", "object:state-changed:focused",
    "object:state-changed:showing", "object:state-changed:checked",
    "object:state-changed:pressed", "object:state-changed:indeterminate",
    "object:state-changed:expanded", "object:state-changed:selected",
    "object:state-changed:sensitive",
]

heard = collections.Counter()


def hear(event):
    """What a screen reader asks of an event's source before it decides to speak."""
    heard[event.type] += 1
    try:
        event.source.name
        event.source.getRole()
        event.source.getState()
    except Exception:  # pylint: disable=broad-except # a source gone already
        heard["source gone"] += 1


def forget():
    heard.clear()
    return GLib.SOURCE_CONTINUE


def tell():
    for kind, count in sorted(heard.items()):
        print("%s: %d" % (kind, count))
    sys.stdout.flush()
    return GLib.SOURCE_CONTINUE


def stop():
    pyatspi.Registry.stop()
    return GLib.SOURCE_REMOVE


def main():
    enable_accessibility()
    pyatspi.Registry.registerEventListener(hear, *EVENTS)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, forget)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR2, tell)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, stop)
    print("listening", flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
