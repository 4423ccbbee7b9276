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


def struck(partials, seconds, decay, volume=0.3, noise=0.0, glide=0.0):
    """A struck sound: sines (frequency, weight) that die away exponentially, `decay` seconds to
    fall by e; `noise` adds a click of seeded noise at the onset, `glide` bends the pitch down
    by that share over the sound (a thud's drop)."""
    count = int(RATE * seconds)
    seed = 12345
    phases = [0.0] * len(partials)
    samples = []
    for i in range(count):
        t = i / RATE
        bend = 1.0 - glide * t / seconds
        value = 0.0
        for k, (freq, weight) in enumerate(partials):
            phases[k] += freq * bend / RATE
            value += weight * math.sin(2 * math.pi * phases[k])
        seed = (seed * 1103515245 + 12345) % 2**31
        value += noise * (seed / 2**30 - 1.0) * math.exp(-t / 0.004)
        attack = min(1.0, t / 0.002)
        release = min(1.0, (seconds - t) / 0.01)
        samples.append(value * math.exp(-t / decay) * attack * release * volume)
    return samples


def mix(*parts):
    """Sounds laid over each other, each (start seconds, samples)."""
    length = max(int(RATE * start) + len(samples) for start, samples in parts)
    out = [0.0] * length
    for start, samples in parts:
        offset = int(RATE * start)
        for i, s in enumerate(samples):
            out[offset + i] += s
    return out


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

# Under the fingers: soft and short, well under the music.
write("piece_pick_up.wav", struck([(2200, 0.6), (3300, 0.3)], 0.04, 0.008, 0.25, noise=0.3))
write("piece_snap.wav",
      struck([(520, 0.6), (1150, 0.3), (1900, 0.15)], 0.08, 0.018, 0.35, noise=0.4))
write("piece_refused.wav", struck([(110, 0.8), (165, 0.3)], 0.06, 0.03, 0.4, glide=0.3))
write("hint.wav", sequence(tone(659.25, 0.12, 0.18, attack=0.01, release=0.06),
                           tone(880.0, 0.2, 0.18, attack=0.01, release=0.12)))
write("solved.wav", mix((0.0, struck([(523.25, 0.7), (1046.5, 0.15)], 0.6, 0.25, 0.22)),
                        (0.1, struck([(659.25, 0.7), (1318.5, 0.15)], 0.5, 0.22, 0.22)),
                        (0.2, struck([(783.99, 0.7), (1568.0, 0.15)], 0.4, 0.2, 0.22))))
