#!/usr/bin/env python3
"""Writes the level's sound effects under content/sounds/ as 16-bit mono WAV files.

They are synthesised from noise and tones with a fixed seed, so running this again gives the
same bytes. Standard library only.
"""
import math
import os
import random
import struct
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RATE = 22050


def write(name, samples):
    path = os.path.join(ROOT, "content", "sounds", name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))
    print("sounds/" + name + ".wav")


def noise_burst(rng, seconds, decay, low_pass=0.0, gain=1.0):
    out, prev = [], 0.0
    n = int(seconds * RATE)
    for i in range(n):
        t = i / RATE
        v = rng.uniform(-1, 1)
        prev = prev * low_pass + v * (1 - low_pass)
        out.append(prev * math.exp(-t * decay) * gain)
    return out


def tone(freq, seconds, decay, gain=0.6, slide=0.0):
    out = []
    phase = 0.0
    for i in range(int(seconds * RATE)):
        t = i / RATE
        phase += 2 * math.pi * (freq + slide * t) / RATE
        out.append(math.sin(phase) * math.exp(-t * decay) * gain)
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def click(rng, at, seconds=0.03, gain=0.7):
    return [0.0] * int(at * RATE) + noise_burst(rng, seconds, 120, 0.2, gain)


def breath(rng, period, seconds, gain):
    out, prev = [], 0.0
    for i in range(int(seconds * RATE)):
        t = i / RATE
        v = rng.uniform(-1, 1)
        prev = prev * 0.96 + v * 0.04
        envelope = 0.5 - 0.5 * math.cos(2 * math.pi * t / period)
        out.append(prev * envelope * gain)
    return out


def pad(chords, seconds_each, gain):
    """A soft loop of sustained chords; each chord swells in and out so the loop joins seamlessly."""
    out = []
    n = int(seconds_each * RATE)
    for notes in chords:
        for i in range(n):
            t = i / RATE
            envelope = math.sin(math.pi * i / n) ** 2
            v = sum(math.sin(2 * math.pi * f * t) + 0.3 * math.sin(4 * math.pi * f * t) for f in notes) / len(notes)
            out.append(v * envelope * gain)
    return out


def enemy_sounds(rng):
    # A distant rifle: shorter and duller than the player's own.
    write("enemy_fire", mix(noise_burst(rng, 0.35, 14, 0.7, 0.7), tone(95, 0.25, 18, 0.3)))
    # A bullet striking a soldier: a dull thud.
    write("enemy_hit", mix(noise_burst(rng, 0.15, 35, 0.85, 0.8), tone(120, 0.15, 30, 0.4, -200)))
    # A rocket going off: a long low roar with a sharp crack.
    write("blast", mix(noise_burst(rng, 1.4, 3.5, 0.8, 1.0), noise_burst(rng, 0.1, 40, 0.1, 0.5),
                       tone(48, 1.0, 4, 0.5, -10)))


def main():
    rng = random.Random(7)
    write("rifle_fire", mix(noise_burst(rng, 0.6, 9, 0.55, 1.0), tone(70, 0.4, 12, 0.5)))
    write("bolt_start", click(rng, 0.0) + click(rng, 0.08)[int(0.03 * RATE):])
    write("bolt_end", mix(click(rng, 0.0, 0.04, 0.8), click(rng, 0.12, 0.03, 0.5)))
    write("case_clink_1", tone(2600, 0.25, 22, 0.4))
    write("case_clink_2", tone(3100, 0.22, 25, 0.35))
    write("breath_calm", breath(rng, 3.0, 6.0, 0.5))
    write("breath_heavy", breath(rng, 1.2, 4.8, 0.8))
    write("golden_fire", mix(noise_burst(rng, 0.8, 6, 0.6, 1.0), tone(55, 0.7, 6, 0.6)))
    write("golden_flight", [s * 0.5 for s in breath(rng, 0.5, 2.0, 1.0)])
    write("golden_hit", mix(noise_burst(rng, 0.5, 10, 0.3, 0.9), tone(180, 0.4, 9, 0.5, -120)))
    write("board_hit", mix(noise_burst(rng, 0.12, 40, 0.1, 0.6), tone(420, 0.2, 25, 0.4)))
    write("tick", tone(1400, 0.08, 50, 0.5))
    write("click", tone(900, 0.05, 70, 0.5))
    enemy_sounds(rng)
    write("range_music", pad([(220.0, 261.6, 329.6), (174.6, 220.0, 261.6), (196.0, 246.9, 293.7),
                              (164.8, 207.7, 246.9)], 2.0, 0.25))


if __name__ == "__main__":
    main()
