#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Games of Kugelix heard through real Orca, as a player hears them.

Starts Xvfb with openbox, Orca with speech-dispatcher, and the program, all in a
folder and a session bus of their own, in the ru_RU.UTF-8 locale (made in that
folder) with the Russian voice. Orca runs in a process namespace of its own, so
that it neither sees nor ends another Orca of the same user; only it is ended.
Speech is paced in real time: espeak-ng renders each utterance and it plays for
the length of its sound (into no device), so that a key or a new utterance cuts
it off as it would a player's.

Two games are played with keys, their moves chosen from the cells read through
AT-SPI and each made when the speech of the last has ended, each through a run, a bonus point and a countdown left to run out: at
"Легкая" for 40 moves, at "Очень сложная" with the board filled to the end. For each, every
notification the game showed is printed as heard whole, cut off, or never
spoken, with the seconds the countdown's speech took a round. Then games are
played at "Очень легкая" by a player that chooses each move only from what it
heard (EAR_GAMES of them, 1 unless set), and their scores are printed;
EAR_ONLY=1 plays these alone.

Fails when news of a batch, a run or the end went unspoken and was never told
again, or when a kind of message never reached the ear.

Usage: dbus-run-session -- screen_reader.py KUGELIX_BINARY
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import time
import warnings

import pyatspi

from desktop_session import (EMPTY, RECORDS_FILE, Desktop, Heard, KeyboardPlayer, descendants,
                             enable_accessibility, find_application, key, play_to_the_end, poll,
                             pump_events, records_file_bytes)

HERE = os.path.dirname(os.path.abspath(__file__))
LOCALE = "ru_RU.UTF-8"
# Low scores, so that the game's result enters the table.
TABLE = [("Анна", "3"), ("Борис", "2"), ("Вера", "1")] + [("???", "0")] * 7
# The kinds of notification, by a part of their words; the news is what the
# player did not cause and must not lose. The first balls are two sentences.
KINDS = [("lift", "Взят шар"), ("drop", "Шар поставлен"), ("refused", "Клетка занята"),
         ("first balls", "Новая игра"), ("first balls", "Шары: "), ("batch", "Новы"), ("run", "Убран ряд"),
         ("bonus point spent", "Потрачено очко бонуса"), ("countdown", " секунд"),
         ("end", "Игра окончена")]
NEWS = {"first balls", "batch", "run", "bonus point spent", "end"}
EXPECTED = {"lift", "drop", "refused", "batch", "run", "bonus point spent", "countdown", "end"}

SPEECHD_CONF = """LogLevel 3
LogDir "{logs}"
AddModule "paced-espeak-ng" "sd_generic" "paced-espeak-ng.conf"
DefaultModule "paced-espeak-ng"
DefaultLanguage "ru"
AudioOutputMethod "alsa"
AudioALSADevice "null"
"""
MODULE_CONF = """GenericExecuteSynth "/usr/bin/python3 {voice} \\'$DATA\\' $VOICE {heard}"
GenericCmdDependency "espeak-ng"
GenericLanguage "ru" "ru" "utf-8"
GenericLanguage "en" "en" "utf-8"
AddVoice "ru" "MALE1" "ru"
AddVoice "en" "MALE1" "en"
"""


def own_process_namespace():
    """The command prefix that starts a program in a process namespace of its own."""
    command = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"]
    if os.geteuid() != 0:
        command[1:1] = ["--user", "--map-root-user"]
    return command


class Session:
    """Orca, speech-dispatcher and the program, in a home of their own."""

    def __init__(self, root):
        self.root = root
        self.desktop = Desktop()
        self.debug_log = os.path.join(root, "orca-debug.out")
        self.heard_log = os.path.join(root, "heard.jsonl")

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
        with open(os.path.join(speechd, "modules", "paced-espeak-ng.conf"), "w") as conf:
            conf.write(MODULE_CONF.format(voice=os.path.join(HERE, "paced_voice.py"),
                                          heard=self.heard_log))
        os.environ["GSETTINGS_BACKEND"] = "memory"

    def russian_locale(self):
        """ru_RU.UTF-8, made in the session's folder from the locales package's sources."""
        locales = os.path.join(self.root, "locales")
        os.makedirs(locales)
        subprocess.run(["localedef", "--no-archive", "-i", "ru_RU", "-c", "-f", "UTF-8",
                        os.path.join(locales, LOCALE)], check=True)
        os.environ.update(LOCPATH=locales, LANG=LOCALE, LANGUAGE="ru")
        os.environ.pop("LC_ALL", None)

    def start(self, binary):
        self.private_home()
        self.russian_locale()
        self.desktop.start_display()
        enable_accessibility()
        self.desktop.start(own_process_namespace() + [
            "orca", "-u", os.path.join(self.root, "orca"), "--debug-file", self.debug_log],
            stderr=subprocess.DEVNULL)
        poll(lambda: self.utterances(), "Orca to start")
        game = os.path.join(self.root, "game")
        os.makedirs(game)
        with open(os.path.join(game, RECORDS_FILE), "wb") as records:
            records.write(records_file_bytes(TABLE))
        self.desktop.start([binary], cwd=game, stderr=subprocess.DEVNULL)
        return poll(find_application, "Kugelix on the accessibility bus")

    def utterances(self):
        """What was played, in order: text, start, length and whether it played whole,
        that is, ended before anything else began."""
        if not os.path.exists(self.heard_log):
            return []
        starts, ends = [], set()
        with open(self.heard_log, encoding="utf-8") as log:
            for entry in map(json.loads, log):
                if "start" in entry:
                    starts.append(entry)
                else:
                    ends.add(entry["pid"])
        for this, following in zip(starts, starts[1:] + [None]):
            finished = this["start"] + this["length"]
            this["whole"] = this["pid"] in ends and (
                following is None or following["start"] >= finished - 0.05)
        return starts

    def silent_since(self):
        """When the last utterance ends, or ended."""
        spoken = self.utterances()
        return spoken[-1]["start"] + spoken[-1]["length"] if spoken else 0


def kind_of(text):
    return next((kind for kind, words in KINDS if words in text), "other")


def words(text):
    """The text as words alone: Orca cuts a notification into sentences, and adds
    its own words before it."""
    return " ".join(re.findall(r"\w+", text.lower()))


def sentences(text):
    return [part for part in text.split(". ") if part]


def hearing(sentence, utterances):
    """How a sentence reached the ear: in an utterance played whole, in one cut
    off, or never."""
    if words(sentence) in " ".join(words(u["text"]) for u in utterances if u["whole"]):
        return "whole"
    if words(sentence) in " ".join(words(u["text"]) for u in utterances):
        return "cut"
    return "never"


def report(title, session, shown, since):
    """Prints each sentence the game told since the time given and how it was
    heard; returns the kinds that reached the ear, and the news lost: never
    spoken, and never told again in a sentence heard whole."""
    utterances = [u for u in session.utterances() if u["start"] >= since]
    told = [sentence for notice in shown for sentence in sentences(notice)]
    hows = [hearing(sentence, utterances) for sentence in told]
    print("\n%s: what the game told, and how it was heard" % title)
    heard_kinds, lost = set(), []
    for sentence, how in zip(told, hows):
        kind = kind_of(sentence)
        print("  %-5s %-17s %s" % (how, kind, sentence))
        if how != "never":
            heard_kinds.add(kind)
        elif kind in NEWS and "whole" not in (h for t, h in zip(told, hows) if t == sentence):
            lost.append(sentence)
    warnings_spoken = [u for u in utterances if kind_of(u["text"]) == "countdown"]
    rounds = max(1, sum(kind_of(sentence) == "countdown" for sentence in told))
    print("  countdown speech: %.1f s a round over %d rounds"
          % (sum(u["length"] for u in warnings_spoken) / rounds, rounds))
    print("  speech: %d utterances, %d whole, %.0f s in all"
          % (len(utterances), sum(u["whole"] for u in utterances),
             sum(u["length"] for u in utterances)))
    return heard_kinds, sorted(set(lost))


class Game:
    """The program's windows as the harness starts and ends a game."""

    def __init__(self, app):
        self.app = app

    def frames(self):
        return [f for f in self.app if f.getRole() == pyatspi.ROLE_FRAME]

    def board(self):
        return next((f for f in self.frames() if f.name == "Kugelix: игра"
                     and f.getState().contains(pyatspi.STATE_SHOWING)), None)

    def start(self, level):
        main = poll(lambda: next((f for f in self.frames()
                                  if f.name == "Kugelix: уровни и рекорды"), None),
                    "the main window")
        button = poll(lambda: next((a for a in descendants(main) if a.name == level), None),
                      "the button " + level)
        button.queryAction().doAction(0)
        return poll(self.board, "the board window")

    def end(self):
        """Closes the board window and takes the name the prompt offers."""
        key("alt+F4")
        poll(lambda: any(a.name == "Введите ваше имя" for a in descendants(self.app)),
             "the name prompt")
        time.sleep(1.5)
        key("Return")
        poll(lambda: self.board() is None, "the board window to close")
        time.sleep(2)

    def score(self, board):
        labels = [a for a in descendants(board) if a.getRole() == pyatspi.ROLE_LABEL]
        caption = next(a for a in labels if a.name == "Ваш счет:")
        return next(a.name for a in labels if a is not caption
                    and a.queryComponent().getExtents(0).y
                    == caption.queryComponent().getExtents(0).y)


CELL_HEARD = re.compile(r"([1-8]), ([1-8]): (\w+)")
RUN_HEARD = re.compile(r"Убран ряд из \d шаров, \w+, с ([1-8]), ([1-8]) по ([1-8]), ([1-8])")
ROW_HEARD = re.compile(r"Ряд ([1-8]): ((?:\d \w+(?:, )?)+|пусто)")


class EarPlayer(KeyboardPlayer):
    """Chooses every move from what it heard: the board it knows is only what the
    speech told, whole, of cells, rows, new balls, drops and runs. It asks for the
    rows with the survey key whenever news may have gone past it."""

    def __init__(self, board, session):
        super().__init__(board)
        self.session = session
        self.known = {}
        self.read_up_to = len(session.utterances())
        self.over = False

    def listen(self):
        """Waits until speech is silent, then learns from what was played whole."""
        wait_for_silence(self.session)
        heard = self.session.utterances()
        missed = False
        for utterance in heard[self.read_up_to:]:
            if utterance["whole"]:
                self.learn(utterance["text"])
            elif kind_of(utterance["text"]) in NEWS:
                missed = True
        self.read_up_to = len(heard)
        return missed

    def learn(self, text):
        """What an utterance tells of the board, sentence by sentence in its order."""
        for sentence in text.split(". "):
            self.learn_sentence(sentence)

    def learn_sentence(self, sentence):
        if "Игра окончена" in sentence:
            self.over = True
        row = ROW_HEARD.search(sentence)
        run = RUN_HEARD.search(sentence)
        lifted = re.search(r"Взят шар ([1-8]), ([1-8])", sentence)
        if row:
            y = int(row.group(1)) - 1
            for x in range(8):
                self.known[(x, y)] = EMPTY
            for column, colour in re.findall(r"(\d) (\w+)", row.group(2)):
                self.known[(int(column) - 1, y)] = colour
        elif run:
            (y0, x0, y1, x1) = (int(n) - 1 for n in run.groups())
            for i in range(max(abs(x1 - x0), abs(y1 - y0)) + 1):
                self.known[(x0 + i * ((x1 > x0) - (x1 < x0)),
                            y0 + i * ((y1 > y0) - (y1 < y0)))] = EMPTY
        elif lifted:
            self.known[(int(lifted.group(2)) - 1, int(lifted.group(1)) - 1)] = EMPTY
        else:
            for row_number, column, colour in CELL_HEARD.findall(sentence):
                self.known[(int(column) - 1, int(row_number) - 1)] = colour

    def survey(self):
        """Every row, by the survey key, each heard to its end; the key cuts off
        the full row that Orca starts to read when the cursor enters it."""
        for y in range(8):
            self.go((self.cursor[0], y))
            key("2")
            self.listen()

    def cells(self):
        """The board as heard; a cell never heard of counts as empty."""
        return {(x, y): self.known.get((x, y), EMPTY) for x in range(8) for y in range(8)}

    def play(self, max_moves=60, max_seconds=600):
        deadline = time.monotonic() + max_seconds
        self.listen()
        # What the last game still said of its end, heard while this one opened.
        self.over = False
        self.survey()
        while not self.over and self.moves < max_moves and time.monotonic() < deadline:
            if self.listen():
                self.survey()
            source, target = self.next_move()
            self.go(source)
            key("space")
            self.listen()
            self.go(target)
            key("space")
            self.moves += 1
            if self.listen():
                self.survey()


class ListeningPlayer(KeyboardPlayer):
    """Chooses its moves from the cells read through AT-SPI, and as a player does,
    lets the speech of each lift and drop end before its next key."""

    def __init__(self, board, session):
        super().__init__(board)
        self.session = session

    def move(self, source, target):
        self.go(source)
        key("space")
        wait_for_silence(self.session)
        self.go(target)
        key("space")
        self.moves += 1
        wait_for_silence(self.session)


def wait_for_silence(session, longest=30):
    """Until the last utterance has been played, and a breath more."""
    deadline = time.monotonic() + longest
    time.sleep(0.3)
    while time.time() < session.silent_since() + 0.3 and time.monotonic() < deadline:
        pump_events()
        time.sleep(0.1)


def scripted_game(session, game, level, ends):
    pump_events()
    since = time.time()
    heard = Heard()
    board = game.start(level)
    player = ListeningPlayer(board, session)
    time.sleep(1)
    # The refused drop takes two balls; the first may have fallen on one cell.
    while sum(colour != EMPTY for colour in player.cells().values()) < 2:
        heard.stop()
        game.end()
        since = time.time()
        heard = Heard()
        board = game.start(level)
        player = ListeningPlayer(board, session)
        time.sleep(1)
    play_to_the_end(player, heard.notices, max_moves=40, ends=ends)
    # As a player does, who closes the window when told the end and how to enter
    # the result, and not while it is told.
    wait_for_silence(session, longest=60)
    shown = [told for told in heard.notices().split("\n") if told]
    heard.stop()
    game.end()
    return report("Scripted game at " + level, session, shown, since)


def game_by_ear(session, game, number):
    pump_events()
    since = time.time()
    heard = Heard()
    board = game.start("Очень легкая")
    player = EarPlayer(board, session)
    time.sleep(1)
    player.play()
    score = game.score(board)
    time.sleep(2)
    shown = [told for told in heard.notices().split("\n") if told]
    heard.stop()
    report("Game %d by ear at Очень легкая" % number, session, shown, since)
    # A run told again is one run: its sentence holds the score after it.
    runs = len({sentence for told in shown for sentence in sentences(told)
                if "Убран ряд" in sentence})
    print("  by ear: %d moves, %d runs cleared, score %s" % (player.moves, runs, score))
    game.end()
    return score, runs


def main():
    warnings.simplefilter("ignore", DeprecationWarning)
    binary = os.path.abspath(sys.argv[1])
    ear_games = int(os.environ.get("EAR_GAMES", "1"))
    levels = [] if os.environ.get("EAR_ONLY") else [("Легкая", False), ("Очень сложная", True)]
    with tempfile.TemporaryDirectory(prefix="kugelix-orca-") as root:
        session = Session(root)
        heard_kinds, lost, scores = set(), [], []
        try:
            game = Game(session.start(binary))
            # Two balls a move seldom fill the board: that game is closed after its moves.
            for level, ends in levels:
                kinds, missed = scripted_game(session, game, level, ends)
                heard_kinds |= kinds
                lost += missed
            for number in range(1, ear_games + 1):
                scores.append(game_by_ear(session, game, number))
        finally:
            session.desktop.stop()
        print("\nby ear: scores %s, runs %s" % ([s for s, _ in scores], [r for _, r in scores]))
        failed = False
        if lost:
            print("news lost: " + " | ".join(lost))
            failed = True
        if levels and EXPECTED - heard_kinds:
            print("never heard: " + ", ".join(sorted(EXPECTED - heard_kinds)))
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
