#!/usr/bin/env python3
"""Speaks the announcer's voice lines (tools/voice_lines.txt) into content/sounds/NAME.wav.

A developer step, like the other generators, with its output committed: it needs the Debian
packages espeak-ng (the voice) and sox (level, trim, radio filter), which the game itself does
not. Clips come out mono, 16-bit, 22.05 kHz, trimmed of silence and peak-normalised, so they
stay small. Run:  python3 tools/gen_voices.py
"""
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LINES = os.path.join(ROOT, "tools", "voice_lines.txt")
SOUNDS = os.path.join(ROOT, "content", "sounds")

# A low, firm drill-sergeant voice at a brisk pace.
VOICE = ["-v", "en-us+m3", "-s", "150", "-p", "35", "-a", "180"]
TRIM = ["silence", "1", "0.02", "0.5%", "reverse", "silence", "1", "0.02", "0.5%", "reverse"]
PLAIN = ["highpass", "90"]
RADIO = ["highpass", "400", "lowpass", "3200", "overdrive", "8", "pad", "0", "0.05"]


def read_lines():
    lines = []
    with open(LINES, encoding="utf-8") as f:
        for raw in f:
            raw = raw.rstrip("\n")
            if not raw.strip() or raw.startswith("#"):
                continue
            name, words = raw.split("\t", 1)
            lines.append((name.strip(), words.strip()))
    return lines


def speak(name, words, scratch):
    spoken = os.path.join(scratch, name + ".wav")
    # The words go as one argument, never through a shell.
    subprocess.run(["espeak-ng", *VOICE, "-w", spoken, words], check=True)
    effect = RADIO if name.startswith("radio_") else PLAIN
    out = os.path.join(SOUNDS, name + ".wav")
    subprocess.run(["sox", "-D", spoken, "-r", "22050", "-c", "1", "-b", "16", out, "gain", "-6", *TRIM, *effect, "norm", "-3"],
                   check=True)
    print("sounds/" + name + ".wav")


def main():
    for tool in ("espeak-ng", "sox"):
        if not shutil.which(tool):
            sys.exit("gen_voices: %s is missing (apt-get install espeak-ng sox)" % tool)
    with tempfile.TemporaryDirectory() as scratch:
        for name, words in read_lines():
            speak(name, words, scratch)


if __name__ == "__main__":
    main()
