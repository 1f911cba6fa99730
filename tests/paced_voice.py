#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""One utterance as a player hears it, for speech-dispatcher's generic module:
espeak-ng renders it at its default rate, and it plays for the length of the
sound in real time, into no device. Its start and length, and its end if it is
not stopped first, go to the log as lines of JSON.

Usage: paced_voice.py TEXT VOICE LOG"""

import json
import os
import subprocess
import sys
import tempfile
import time
import wave


def record(log, entry):
    with open(log, "a", encoding="utf-8") as out:
        out.write(json.dumps(entry, ensure_ascii=False) + "\n")


def main():
    text, voice, log = sys.argv[1:4]
    with tempfile.NamedTemporaryFile(suffix=".wav") as sound:
        subprocess.run(["espeak-ng", "-v", voice, "--stdin", "-w", sound.name],
                       input=text.encode("utf-8"), check=True)
        with wave.open(sound.name) as rendered:
            length = rendered.getnframes() / rendered.getframerate()
    record(log, {"pid": os.getpid(), "start": time.time(), "length": length, "text": text})
    time.sleep(length)
    record(log, {"pid": os.getpid(), "end": time.time()})


if __name__ == "__main__":
    main()
