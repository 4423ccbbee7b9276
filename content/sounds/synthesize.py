#!/usr/bin/env python3
"""Writes the game's short sounds as 16-bit mono WAV files beside this script.

Run it again after changing a recipe; the output is deterministic.
"""
import math
import struct
import wave
from pathlib import Path

RATE = 22050


def tone(freq, seconds, volume=0.5, attack=0.005, release=0.05, shape="sine"):
    count = int(RATE * seconds)
    samples = []
    for i in range(count):
        t = i / RATE
        phase = (freq * t) % 1.0
        if shape == "sine":
            value = math.sin(2 * math.pi * phase)
        else:  # a soft square: odd harmonics only up to the fifth
            value = sum(math.sin(2 * math.pi * k * phase) / k for k in (1, 3, 5)) * 0.8
        envelope = min(1.0, t / attack) if attack > 0 else 1.0
        envelope *= min(1.0, (seconds - t) / release) if release > 0 else 1.0
        samples.append(value * envelope * volume)
    return samples


def sequence(*parts):
    out = []
    for part in parts:
        out.extend(part)
    return out


def write(name, samples):
    path = Path(__file__).with_name(name)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        clipped = (max(-1.0, min(1.0, s)) for s in samples)
        out.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in clipped))


def music():
    # A calm two-second loop of four notes; it starts and ends at silence so the loop is seamless.
    notes = [261.63, 329.63, 392.00, 329.63]
    return sequence(*(tone(f, 0.5, volume=0.18, attack=0.05, release=0.2) for f in notes))


write("button_click.wav", tone(880, 0.06, volume=0.4, release=0.04, shape="square"))
write("coin.wav", sequence(tone(988, 0.05, 0.35), tone(1319, 0.12, 0.35, release=0.1)))
write("coins_rewarded.wav", sequence(*(tone(f, 0.08, 0.3) for f in (784, 988, 1175, 1568))))
write("level_completed.wav",
      sequence(tone(523.25, 0.15, 0.4), tone(659.25, 0.15, 0.4), tone(783.99, 0.15, 0.4),
               tone(1046.5, 0.45, 0.4, release=0.3)))
write("music.wav", music())
