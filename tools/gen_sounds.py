#!/usr/bin/env python3
"""Synthesises the game's sound effects into resources/music/.

Every clip is made here from sine partials and seeded noise, so the output is the same on
every run. Format: 16-bit mono PCM at 44.1 kHz.

    python3 tools/gen_sounds.py [output-folder]
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 44100
TAU = 2.0 * math.pi

# Target peak of most clips (about -7 dBFS): loud enough to hear, with room for overlaps.
PEAK = 0.45


def note(name):
    """Frequency of a note such as "C5" or "F#6" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semis + 12 * (octave - 4)) / 12.0)


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix_into(buf, part, at=0.0, gain=1.0):
    """Adds part into buf starting at `at` seconds, growing buf when needed."""
    start = int(round(at * RATE))
    end = start + len(part)
    if end > len(buf):
        buf.extend([0.0] * (end - len(buf)))
    for i, v in enumerate(part):
        buf[start + i] += v * gain
    return buf


def attack_release(buf, attack=0.004, release=0.012):
    """Raised-cosine fade in and out so no clip starts or stops on a step."""
    n = len(buf)
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    for i in range(min(a, n)):
        buf[i] *= 0.5 - 0.5 * math.cos(math.pi * i / a)
    for i in range(min(r, n)):
        buf[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / r)
    return buf


def normalise(buf, peak):
    top = max(abs(v) for v in buf) or 1.0
    return [v * peak / top for v in buf]


def mallet(freq, seconds, decay=7.0, bright=1.0):
    """Soft marimba/bell tone: a fundamental plus a few decaying inharmonic partials.

    Upper partials fade faster and are thinned out on high notes so the top of the scale
    stays round instead of shrill."""
    partials = [(1.0, 1.0, 1.0), (3.93, 0.22, 2.6), (2.0, 0.12, 1.6), (9.2, 0.05, 4.5)]
    n = int(seconds * RATE)
    out = [0.0] * n
    for ratio, amp, faster in partials:
        f = freq * ratio
        if f > 9000.0:
            continue
        if ratio > 1.0:
            amp *= bright * min(1.0, 1200.0 / f) ** 0.5
        k = decay * faster
        w = TAU * f / RATE
        for i in range(n):
            t = i / RATE
            out[i] += amp * math.exp(-k * t) * math.sin(w * i)
    return attack_release(out, attack=0.003, release=0.02)


def sweep(f0, f1, seconds, decay):
    """Sine whose pitch glides exponentially from f0 to f1, with an exponential decay."""
    n = int(seconds * RATE)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / n
        f = f0 * (f1 / f0) ** t
        phase += TAU * f / RATE
        out[i] = math.exp(-decay * i / RATE) * math.sin(phase)
    return out


def noise(seconds, rng, cutoff0, cutoff1, decay, attack=0.01):
    """Low-passed noise with a moving cutoff: a soft brush or paper sound."""
    n = int(seconds * RATE)
    out = [0.0] * n
    y1 = y2 = 0.0
    for i in range(n):
        t = i / n
        fc = cutoff0 * (cutoff1 / cutoff0) ** t
        a = 1.0 - math.exp(-TAU * fc / RATE)
        x = rng.uniform(-1.0, 1.0)
        y1 += a * (x - y1)
        y2 += a * (y1 - y2)  # second pole for a gentler hiss
        env = math.exp(-decay * i / RATE)
        out[i] = y2 * env
    return attack_release(out, attack=attack, release=0.02)


# --- the clips -------------------------------------------------------------------------------

# Major pentatonic from C5: any run of chain steps sounds consonant, even across the wrap.
CHAIN_SCALE = ["C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6", "G6", "A6", "C7", "D7", "E7", "G7"]


def make_chain_step(index):
    f = note(CHAIN_SCALE[index])
    tone = mallet(f, 0.30, decay=9.0, bright=0.9)
    # High notes sound louder to the ear; ease them down a little.
    return normalise(tone, PEAK * (1.0 - 0.25 * index / (len(CHAIN_SCALE) - 1)))


def make_btn():
    # A short, round "pop": a quick downward glide with a tiny body.
    pop = sweep(1100.0, 620.0, 0.08, decay=45.0)
    body = sweep(520.0, 480.0, 0.08, decay=60.0)
    buf = [a + 0.4 * b for a, b in zip(pop, body)]
    return normalise(attack_release(buf, attack=0.002, release=0.015), PEAK * 0.8)


def make_pageflip(rng):
    # The chain folding into its last tile: a soft swish ending in a low wooden knock.
    buf = noise(0.20, rng, 5200.0, 900.0, decay=14.0, attack=0.03)
    buf = [v * 2.2 for v in buf]
    knock = mallet(note("G4"), 0.16, decay=22.0, bright=0.5)
    mix_into(buf, knock, at=0.07, gain=0.55)
    return normalise(attack_release(buf, release=0.03), PEAK * 0.85)


def make_newlevel():
    # A bright rising triad that rings out: a new highest number.
    buf = silence(0.05)
    for k, name in enumerate(["C6", "E6", "G6", "C7"]):
        mix_into(buf, mallet(note(name), 0.42 - 0.06 * k, decay=6.0), at=0.07 * k, gain=0.8)
    shimmer = sweep(note("C7"), note("G7"), 0.30, decay=9.0)
    mix_into(buf, attack_release(shimmer, attack=0.05, release=0.05), at=0.16, gain=0.12)
    return normalise(attack_release(buf, release=0.04), PEAK)


def make_pageflip_more(rng):
    # A whole board dealt: a cascade of soft swishes over a gentle upward glide.
    buf = silence(0.55)
    for k in range(6):
        part = noise(0.12, rng, 6000.0 - 500.0 * k, 1200.0, decay=24.0, attack=0.012)
        mix_into(buf, part, at=0.055 * k, gain=1.6 * (1.0 - 0.08 * k))
    glide = sweep(note("G4"), note("G5"), 0.45, decay=4.0)
    mix_into(buf, attack_release(glide, attack=0.06, release=0.08), at=0.04, gain=0.22)
    return normalise(attack_release(buf, release=0.05), PEAK * 0.85)


def make_levelcomplete():
    # End of a game: an arpeggio up to a held major chord, fading out.
    buf = silence(1.15)
    arp = ["C5", "E5", "G5", "C6"]
    for k, name in enumerate(arp):
        mix_into(buf, mallet(note(name), 0.5, decay=5.5), at=0.1 * k, gain=0.7)
    chord = ["C5", "E5", "G5", "C6", "E6"]
    for name in chord:
        mix_into(buf, mallet(note(name), 0.78, decay=3.6, bright=0.7), at=0.36, gain=0.35)
    return normalise(attack_release(buf, release=0.12), PEAK)


def make_sfx_score():
    # The score counting up: a quick run of light ticks, rising and speeding up.
    buf = silence(0.55)
    t = 0.0
    gap = 0.055
    k = 0
    while t < 0.48:
        f = note("E6") * 2.0 ** (k / 24.0)
        mix_into(buf, mallet(f, 0.07, decay=38.0, bright=0.4), at=t, gain=0.6 + 0.02 * k)
        t += gap
        gap = max(0.03, gap * 0.93)
        k += 1
    return normalise(attack_release(buf, release=0.04), PEAK * 0.75)


def make_camera(rng):
    # A gentle shutter: two muffled clicks close together.
    buf = silence(0.22)
    for at, cut in ((0.0, 4200.0), (0.085, 3200.0)):
        click = noise(0.06, rng, cut, 700.0, decay=70.0, attack=0.002)
        mix_into(buf, click, at=at, gain=3.0)
        mix_into(buf, sweep(300.0, 180.0, 0.05, decay=70.0), at=at, gain=0.25)
    return normalise(attack_release(buf, attack=0.002, release=0.02), PEAK * 0.7)


def write_wav(path, buf):
    frames = bytearray()
    for v in buf:
        s = int(round(max(-1.0, min(1.0, v)) * 32767.0))
        frames += struct.pack("<h", s)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "music")
    os.makedirs(out_dir, exist_ok=True)
    rng = random.Random(20240611)

    clips = {"btn": make_btn()}
    for i in range(len(CHAIN_SCALE)):
        clips["p%d" % (i + 1)] = make_chain_step(i)
    clips["pageflip"] = make_pageflip(rng)
    clips["newlevel"] = make_newlevel()
    clips["pageflip_more"] = make_pageflip_more(rng)
    clips["levelcomplete"] = make_levelcomplete()
    clips["sfx_score"] = make_sfx_score()
    clips["camera"] = make_camera(rng)

    for name, buf in clips.items():
        write_wav(os.path.join(out_dir, name + ".wav"), buf)
        print("%-14s %.3f s  peak %.2f" % (name, len(buf) / RATE, max(abs(v) for v in buf)))


if __name__ == "__main__":
    main()
