#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A keyboard game of Kugelix read aloud by real Orca, and what Orca spoke.

Starts Xvfb with openbox, Orca with speech-dispatcher, and the program, all in a
folder and a session bus of their own. Speech goes to espeak-ng, which writes
its sound to /dev/null, so no audio device is needed. The game is played with
keys only, as a blind player would: Tab and Space on the main window, then the
arrows and Space on the board, moving balls into runs of five (the board is
read through AT-SPI to choose the moves); then the countdown is left to run
out, the board is filled to the end of the game, the window closed, and the
name prompt answered. Prints the lines Orca spoke, from its debug log, and
fails when a kind of event that the game tells went unspoken.

Usage: dbus-run-session -- screen_reader.py KUGELIX_BINARY
"""

import os
import re
import subprocess
import sys
import tempfile
import time
import warnings

import pyatspi

from desktop_session import (RECORDS_FILE, Desktop, KeyboardPlayer, enable_accessibility,
                             find_application, key, play_to_the_end, poll,
                             records_file_bytes)

SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)' ?\{")
# Low scores, so that the game's result enters the table.
TABLE = [("Анна", "3"), ("Борис", "2"), ("Вера", "1")] + [("???", "0")] * 7
# What the transcript must hold: each kind of event told, by a part of its words.
EXPECTED = {
    "a cell as the cursor moves": "1, 1: ",
    "a lift": "Взят шар",
    "a drop": "Шар поставлен",
    "a drop refused": "Клетка занята",
    "new balls": "Новы",
    "a run cleared": "Убран ряд",
    "a bonus point spent": "Потрачено очко бонуса",
    "the countdown's warning": "5 секунд",
    "the end of the game": "Игра окончена",
}

SPEECHD_CONF = """LogLevel 3
LogDir "{logs}"
AddModule "silent-espeak-ng" "sd_generic" "silent-espeak-ng.conf"
DefaultModule "silent-espeak-ng"
DefaultLanguage "ru"
AudioOutputMethod "alsa"
AudioALSADevice "null"
"""
# espeak-ng speaks into a wave file that is /dev/null; each text is also kept in
# a file as it is synthesised, which the game waits on (Orca's own log is written
# in blocks, and read when it has ended).
MODULE_CONF = """GenericExecuteSynth "echo \\'$DATA\\' >> {heard}; printf %s \\'$DATA\\' | espeak-ng -v $VOICE -q --stdin -w /dev/null"
GenericCmdDependency "espeak-ng"
GenericLanguage "ru" "ru" "utf-8"
GenericLanguage "en" "en" "utf-8"
AddVoice "ru" "MALE1" "ru"
AddVoice "en" "MALE1" "en"
"""


class Session:
    """Orca, speech-dispatcher and the program, in a home of their own."""

    def __init__(self, root):
        self.root = root
        self.desktop = Desktop()
        self.debug_log = os.path.join(root, "orca-debug.out")
        self.heard_log = os.path.join(root, "synthesised.txt")

    def private_home(self):
        for variable, folder in [("HOME", "home"), ("XDG_CONFIG_HOME", "config"),
                                 ("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache"),
                                 ("XDG_RUNTIME_DIR", "run")]:
            path = os.path.join(self.root, folder)
            os.makedirs(path, mode=0o700)
            os.environ[variable] = path
        speechd = os.path.join(self.root, "config", "speech-dispatcher")
        os.makedirs(os.path.join(speechd, "modules"))
        os.makedirs(os.path.join(self.root, "speechd-logs"))
        with open(os.path.join(speechd, "speechd.conf"), "w") as conf:
            conf.write(SPEECHD_CONF.format(logs=os.path.join(self.root, "speechd-logs")))
        with open(os.path.join(speechd, "modules", "silent-espeak-ng.conf"), "w") as conf:
            conf.write(MODULE_CONF.format(heard=self.heard_log))
        os.environ["GSETTINGS_BACKEND"] = "memory"

    def start(self, binary):
        self.private_home()
        self.desktop.start_display()
        enable_accessibility()
        self.desktop.start(["orca", "--replace", "-u", os.path.join(self.root, "orca"),
                            "--debug-file", self.debug_log], stderr=subprocess.DEVNULL)
        poll(lambda: "Screen reader on" in self.heard(), "Orca to start")
        game = os.path.join(self.root, "game")
        os.makedirs(game)
        with open(os.path.join(game, RECORDS_FILE), "wb") as records:
            records.write(records_file_bytes(TABLE))
        self.desktop.start([binary], cwd=game, stderr=subprocess.DEVNULL)
        return poll(find_application, "Kugelix on the accessibility bus")

    def spoken(self):
        if not os.path.exists(self.debug_log):
            return []
        with open(self.debug_log, errors="replace") as log:
            return [m.group(1) for m in map(SPOKEN.search, log) if m]

    def heard(self):
        """What reached the synthesiser so far."""
        if not os.path.exists(self.heard_log):
            return ""
        with open(self.heard_log, errors="replace") as log:
            return log.read()


def play(session, app):
    frames = lambda: [f for f in app if f.getRole() == pyatspi.ROLE_FRAME]
    poll(lambda: any(f.name.startswith("Kugelix:") for f in frames()), "the main window")
    # From the first button, Tab four times to "Очень сложная": eight colours, three balls a move.
    key("Tab", "Tab", "Tab", "Tab", "space")
    board = poll(lambda: next((f for f in frames() if f.name == "Kugelix: игра"
                               and f.getState().contains(pyatspi.STATE_SHOWING)), None),
                 "the board window")
    player = KeyboardPlayer(board)
    time.sleep(1)
    play_to_the_end(player, session.heard)
    time.sleep(1)
    # The name prompt offers the last name; Return takes it and enters the record.
    key("alt+F4")
    time.sleep(1.5)
    key("Return")
    time.sleep(2)


def main():
    warnings.simplefilter("ignore", DeprecationWarning)
    binary = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="kugelix-orca-") as root:
        session = Session(root)
        try:
            play(session, session.start(binary))
        finally:
            session.desktop.stop()
            spoken = session.spoken()
            print("Orca spoke:")
            for line in spoken:
                print("  " + line)
        missing = [what for what, words in EXPECTED.items()
                   if not any(words in line for line in spoken)]
        if missing:
            print("never spoken: " + ", ".join(missing))
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
