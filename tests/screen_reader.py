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
spoken, with the seconds the countdown's speech took a round. Then, at "Очень
сложная", the whole board is asked for with the survey keys at a quarter, a
third and half of the board filled, and the seconds it took to hear are printed. Then
games are played at "Очень легкая" by a player that chooses each move only from
what it heard (EAR_GAMES of them, 1 unless set), and their scores are printed,
with what the first of them heard and keyed. EAR_ONLY=1 leaves out the two
games played with keys; SURVEY_ONLY=1 plays only the survey at mid-game.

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
# Key 4's answer: a colour's balls row by row, each row's number and then its
# columns, the rows apart by "и" ("красный 2 4 6 и 4 3"), and on an empty cell
# every colour so, the first after the words of the whole board.
PLACES_HEARD = re.compile(r"^([а-я]+) ([1-8](?: [1-8])+(?: и [1-8](?: [1-8])+)*)$")
ROWS_APART = " и "
BOARD_HEARD = "Шары: "
NO_BALLS_HEARD = "Шаров нет"
# Orca's word before each notification.
NOTICE_WORD = "уведомление "
# The colours by their codes, as the board's survey tells them.
COLOURS = ["красный", "желтый", "зеленый", "синий", "оранжевый", "голубой", "хаки", "фиолетовый"]


def line_windows():
    """Every five cells in a line: along a row, down a column, down both diagonals."""
    windows = []
    for a in range(8):
        for b in range(4):
            windows += [[(b + i, a) for i in range(5)], [(a, b + i) for i in range(5)]]
    for x in range(4):
        for y in range(4):
            windows += [[(x + i, y + i) for i in range(5)], [(7 - x - i, y + i) for i in range(5)]]
    return windows


WINDOWS = line_windows()


def steps(a, b):
    """The arrow keys from one cell to the other."""
    return abs(a[0] - b[0]) + abs(a[1] - b[1])


def spoken_sentences(text):
    """The sentences of an utterance, without Orca's word before a notification."""
    text = text.strip().removeprefix(NOTICE_WORD)
    return [part.strip().rstrip(".") for part in text.split(". ") if part.strip()]


def balls_in(cells):
    """How many of the cells hold a ball."""
    return sum(seen != EMPTY for seen in cells.values())


def places_of(colour, listed):
    """The cells of a colour's answer, by their row's number and its columns."""
    places = {}
    for row, *columns in (numbers.split() for numbers in listed.split(ROWS_APART)):
        places.update({(int(column) - 1, int(row) - 1): colour for column in columns})
    return places


class EarPlayer(KeyboardPlayer):
    """Chooses every move from what it heard: the board it knows is only what the
    speech told, whole, of the whole board (key 4 on an empty cell), colours,
    rows, cells, new balls, drops and runs. It moves on without waiting for a lift
    to be told, as a player sure of the ball does, and asks for the whole board
    again when news went past it unheard or the end of its move was not heard."""

    def __init__(self, board, session):
        super().__init__(board)
        self.session = session
        self.known = {}
        self.read_up_to = len(session.utterances())
        self.over = False
        self.lifted_from = None
        self.drop_heard = False
        # When the speech of the whole board, asked for, ended.
        self.board_heard = None
        # (seconds, balls) of each whole board heard, from key 4 to the end of its speech.
        self.surveys = []
        # What it heard and what it keyed, by the seconds since it began.
        self.began = time.time()
        self.transcript = []

    def note(self, when, what):
        self.transcript.append("%6.1f  %s" % (when - self.began, what))

    def keyed(self, what):
        self.note(time.time(), "keys: " + what)

    def listen(self):
        """Waits until speech is silent, then learns from what was played whole;
        true when news was cut off and not heard whole again."""
        wait_for_silence(self.session)
        heard = self.session.utterances()
        told = [(sentence, utterance["whole"], utterance["start"] + utterance["length"])
                for utterance in heard[self.read_up_to:]
                for sentence in spoken_sentences(utterance["text"])]
        for utterance in heard[self.read_up_to:]:
            self.note(utterance["start"], "%-5s %s" % ("whole" if utterance["whole"] else "cut",
                                                      utterance["text"].strip()))
        self.read_up_to = len(heard)
        self.hear(told)
        whole = {words(sentence) for sentence, is_whole, _ in told if is_whole}
        return any(not is_whole and kind_of(sentence) in NEWS and words(sentence) not in whole
                   for sentence, is_whole, _ in told)

    def hear(self, told):
        """Learns sentence by sentence in their order; the whole board only when
        each of its colours was heard whole, and then when its speech ended."""
        reading = None
        for sentence, whole, end in told + [("", True, 0)]:
            places = PLACES_HEARD.match(sentence.removeprefix(BOARD_HEARD))
            if reading is not None and places and not sentence.startswith(BOARD_HEARD):
                reading = {**reading, **places_of(*places.groups())} if whole else None
                board_end = end
                continue
            if reading is not None:
                self.known = {(x, y): reading.get((x, y), EMPTY) for x in range(8) for y in range(8)}
                self.board_heard = board_end
                reading = None
            if sentence.startswith(BOARD_HEARD) and places:
                reading = places_of(*places.groups()) if whole else None
                board_end = end
            elif sentence == NO_BALLS_HEARD and whole:
                reading, board_end = {}, end
            elif whole:
                self.learn_sentence(sentence)

    def learn_sentence(self, sentence):
        if "Игра окончена" in sentence:
            self.over = True
        if sentence.startswith(("Шар поставлен", "Шар возвращен")):
            self.drop_heard = True
            if sentence.startswith("Шар поставлен") and self.lifted_from:
                self.known[self.lifted_from] = EMPTY
        row = ROW_HEARD.search(sentence)
        run = RUN_HEARD.search(sentence)
        lifted = re.search(r"Взят шар ([1-8]), ([1-8])", sentence)
        places = PLACES_HEARD.match(sentence)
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
        elif places:
            self.known.update(places_of(*places.groups()))
        else:
            for row_number, column, colour in CELL_HEARD.findall(sentence):
                self.known[(int(column) - 1, int(row_number) - 1)] = colour

    def survey(self, tries=3):
        """The whole board, by key 4 on the nearest cell heard empty and heard to its
        end; row by row with key 2 when the countdown's speech keeps cutting it off."""
        for _ in range(tries):
            self.go(min((c for c, seen in self.cells().items() if seen == EMPTY),
                        key=lambda c: steps(self.cursor, c)))
            self.board_heard = None
            asked = time.time()
            self.keyed("4 on %d, %d" % (self.cursor[1] + 1, self.cursor[0] + 1))
            key("4")
            self.listen()
            if self.board_heard:
                self.surveys.append((self.board_heard - asked,
                                     balls_in(self.known)))
                return
        self.survey_rows()

    def survey_rows(self):
        """Every row, by the survey key, each heard to its end; the key cuts off
        the full row that Orca starts to read when the cursor enters it."""
        self.keyed("2 on each row")
        for y in range(8):
            self.go((self.cursor[0], y))
            key("2")
            self.listen()

    def cells(self):
        """The board as heard; a cell never heard of counts as empty."""
        return {(x, y): self.known.get((x, y), EMPTY) for x in range(8) for y in range(8)}

    def cheapest_goal(self, cells):
        """The colour and the five cells in a line that take the fewest moves to
        fill with it: one a gap, two a ball of another colour in the way; only
        where balls of the colour outside the line can fill it."""
        counts = {colour: list(cells.values()).count(colour) for colour in set(cells.values())}
        best = None
        for colour in counts.keys() - {EMPTY}:
            for window in WINDOWS:
                seen = [cells[c] for c in window]
                gaps, held = seen.count(EMPTY), seen.count(colour)
                blockers = 5 - gaps - held
                if counts[colour] - held < gaps + blockers:
                    continue
                rank = (gaps + 2 * blockers, blockers, (colour, window) != self.goal)
                if best is None or rank < best[0]:
                    best = (rank, (colour, window))
        return best[1] if best else None

    def next_move(self):
        """A ball in the way of the cheapest line moved out of it, or the nearest
        ball of its colour moved into its gap."""
        cells = self.cells()
        self.goal = self.cheapest_goal(cells)
        empty = [c for c, seen in cells.items() if seen == EMPTY]
        if self.goal is None:
            balls = sorted(c for c, seen in cells.items() if seen != EMPTY)
            source = balls[self.moves % len(balls)]
            return source, min(empty, key=lambda c: steps(source, c))
        colour, window = self.goal
        blockers = [c for c in window if cells[c] not in (EMPTY, colour)]
        empty = [c for c in empty if c not in window] or empty
        if blockers:
            source = min(blockers, key=lambda c: steps(self.cursor, c))
            return source, min(empty, key=lambda c: steps(source, c))
        gaps = [c for c in window if cells[c] == EMPTY]
        spares = [c for c, seen in cells.items() if seen == colour and c not in window]
        return min(((s, g) for s in spares for g in gaps),
                   key=lambda move: steps(self.cursor, move[0]) + steps(*move))

    def move_by_ear(self, source, target):
        self.keyed("the ball on %d, %d to %d, %d"
                   % (source[1] + 1, source[0] + 1, target[1] + 1, target[0] + 1))
        self.go(source)
        key("space")
        self.lifted_from, self.drop_heard = source, False
        self.go(target)
        key("space")
        self.moves += 1

    def play(self, max_seconds=600):
        deadline = time.monotonic() + max_seconds
        self.listen()
        # What the last game still said of its end, heard while this one opened.
        self.over = False
        self.survey()
        while not self.over and time.monotonic() < deadline:
            self.move_by_ear(*self.next_move())
            if self.listen() or not self.drop_heard:
                self.survey()
            self.lifted_from = None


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
    # The refused drop takes two balls; the first may have fallen on one cell.
    while True:
        since = time.time()
        heard = Heard()
        player = ListeningPlayer(game.start(level), session)
        time.sleep(1)
        if balls_in(player.cells()) >= 2:
            break
        heard.stop()
        game.end()
    play_to_the_end(player, heard.notices, max_moves=40, ends=ends)
    # As a player does, who closes the window when told the end and how to enter
    # the result, and not while it is told.
    wait_for_silence(session, longest=60)
    shown = [told for told in heard.notices().split("\n") if told]
    heard.stop()
    game.end()
    return report("Scripted game at " + level, session, shown, since)


RUN_TOLD = re.compile(r"Убран ряд [^.]*\. Очков: \d+, счет: \d+")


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
    if number == 1:
        print("\nGame 1 by ear: what the player heard, whole or cut, and the keys it chose")
        print("\n".join("  " + line for line in player.transcript))
    # A run told again is one run: its words hold the score after it. The last
    # game's news, told again as this one opened, is not this game's.
    opened = next((i for i, told in enumerate(shown) if "Новая игра" in told), 0)
    runs = len({run for told in shown[opened:] for run in RUN_TOLD.findall(told)})
    seconds, balls = max(player.surveys, key=lambda survey: survey[1], default=(0, 0))
    print("  by ear: %d moves, %d runs cleared, score %s; the whole board heard %d times, "
          "at its fullest %d balls in %.1f s" % (player.moves, runs, score, len(player.surveys),
                                                 balls, seconds))
    game.end()
    return score, runs


# The boards at which the survey is timed: a quarter, a third and a half of the cells hold balls.
SURVEYED_BALLS = (16, 22, 32)


def board_answer(cells):
    """What key 4 on an empty cell tells of the cells read through AT-SPI."""
    groups = []
    for colour in COLOURS:
        rows = [" ".join(["%d" % (y + 1)] + ["%d" % (x + 1) for x in range(8)
                                             if cells[(x, y)] == colour])
                for y in range(8) if colour in (cells[(x, y)] for x in range(8))]
        if rows:
            groups.append(colour + " " + ROWS_APART.join(rows))
    return BOARD_HEARD + ". ".join(groups) if groups else NO_BALLS_HEARD


def row_answer(cells, y):
    """What key 2 tells of a row of the cells read through AT-SPI."""
    balls = ["%d %s" % (x + 1, cells[(x, y)]) for x in range(8) if cells[(x, y)] != EMPTY]
    return "Ряд %d: %s" % (y + 1, ", ".join(balls) or EMPTY)


def timed_answers(session, player, asks, tries=3):
    """Keys each ask (cell, key, and the answer as a function of the cells) until
    its answer is heard whole, up to tries times, the answer taken from the cells
    as they are at the key; returns the seconds from the first key to the end of
    the last answer's speech, and how many answers were cut off, or None for the
    seconds when one was never heard whole."""
    first = time.time()
    cut = 0
    for cell, survey_key, answer_of in asks:
        for _ in range(tries):
            player.go(cell)
            answer = answer_of(player.cells())
            asked = time.time()
            key(survey_key)
            wait_for_silence(session)
            heard = [u for u in session.utterances() if u["start"] >= asked]
            if all(hearing(sentence, heard) == "whole" for sentence in sentences(answer)):
                break
            cut += 1
        else:
            return None, cut
        last = words(sentences(answer)[-1])
        answered = max(u["start"] + u["length"] for u in heard if last in words(u["text"]))
    return answered - first, cut


def timed_survey(session, player, keys, asks):
    """Prints and returns the balls at the first key, the keys and the seconds."""
    balls = balls_in(player.cells())
    seconds, cut = timed_answers(session, player, asks)
    print("  %2d balls, %-22s %11s, %d answers cut off and asked again"
          % (balls, keys, seconds_heard(seconds), cut))
    return balls, keys, seconds


def survey_at_mid_game(session, game, level="Очень сложная"):
    """Moves without aim until the board holds each number of balls surveyed, then
    the whole board heard from the survey keys, timed as heard: by key 4 on an
    empty cell, and at the fullest also row by row with key 2. Returns the
    balls, the keys and the seconds of each."""
    pump_events()
    board = game.start(level)
    player = ListeningPlayer(board, session)
    player.aiming = False
    time.sleep(1)
    print("\nThe whole board heard from the survey keys at %s, from the first key to the "
          "end of the last answer" % level)
    timings = []
    for balls in SURVEYED_BALLS:
        while balls_in(player.cells()) < balls:
            player.play_move()
        # The empty cell nearest the cursor, as a player would take.
        empty = min((cell for cell, seen in player.cells().items() if seen == EMPTY),
                    key=lambda cell: steps(player.cursor, cell))
        timings.append(timed_survey(session, player, "key 4 on an empty cell",
                                    [(empty, "4", board_answer)]))
    # Row by row the countdown's news comes between the answers: once is enough.
    timings.append(timed_survey(session, player, "key 2 on each row",
                                [((0, y), "2", lambda cells, y=y: row_answer(cells, y))
                                 for y in range(8)]))
    game.end()
    return timings


def seconds_heard(seconds):
    return "%.1f s" % seconds if seconds else "never whole"


def main():
    warnings.simplefilter("ignore", DeprecationWarning)
    binary = os.path.abspath(sys.argv[1])
    survey_only = bool(os.environ.get("SURVEY_ONLY"))
    ear_games = 0 if survey_only else int(os.environ.get("EAR_GAMES", "1"))
    scripted = not (survey_only or os.environ.get("EAR_ONLY"))
    levels = [("Легкая", False), ("Очень сложная", True)] if scripted else []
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
            timings = survey_at_mid_game(session, game)
            for number in range(1, ear_games + 1):
                scores.append(game_by_ear(session, game, number))
        finally:
            session.desktop.stop()
        print("\nthe whole board heard: " + ", ".join(
            "%d balls by %s: %s" % (balls, keys, seconds_heard(seconds))
            for balls, keys, seconds in timings))
        print("by ear: scores %s, runs %s" % ([s for s, _ in scores], [r for _, r in scores]))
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
