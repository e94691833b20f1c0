"""Music of the story levels (and of their music zones): seamless loops written as 8-bit mu-law WAV files beside this folder.

This script is their source (plain Python, no packages): change a piece here and run `python3 music.py`
(`--out DIR` writes them elsewhere, e.g. to compare).
Each piece is a pentatonic tune on a plucked zither (Karplus-Strong strings), over a soft drone, with a
bamboo flute on the long notes; the later levels add a low drum and a quicker pulse. A loop is a whole
number of bars, and every tail that runs past its end is folded back onto its start, so it repeats
without a seam.
"""
import argparse
import math
import os
import random
import struct

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..")

# Semitones of the five notes above the tonic (gong, shang, jue, zhi, yu).
PENTATONIC = [0, 2, 4, 7, 9]


def hz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12.0)


def scale_note(tonic, degree):
    """MIDI note of a degree of the pentatonic scale (degrees run on through the octaves)."""
    octave, step = divmod(degree, 5)
    return tonic + 12 * octave + PENTATONIC[step]


class Track:
    def __init__(self, seconds):
        self.n = int(seconds * RATE)
        self.buf = [0.0] * self.n

    def add(self, start, samples, gain=1.0):
        """Adds samples at `start` seconds; what runs past the end wraps to the start (the loop)."""
        i0 = int(start * RATE)
        n = self.n
        buf = self.buf
        for k, v in enumerate(samples):
            buf[(i0 + k) % n] += v * gain


def pluck(freq, seconds, rng, brightness=0.5, ring=1.1):
    """A plucked string: a noise burst circulating in a delay line through a gentle low-pass. `ring` is
    the string's time constant in seconds, the same high or low."""
    period = max(2, int(RATE / freq))
    decay = math.exp(-1.0 / (freq * ring))
    line = [rng.uniform(-1, 1) for _ in range(period)]
    # Soften the burst so the attack is a pluck rather than a click.
    for _ in range(2):
        line = [(line[i] + line[i - 1]) * 0.5 for i in range(period)]
    out = []
    idx = 0
    prev = 0.0
    total = int(seconds * RATE)
    for k in range(int(total * 1.05) + 2):
        cur = line[idx]
        nxt = line[(idx + 1) % period]
        v = decay * (brightness * cur + (1 - brightness) * nxt)
        line[idx] = v
        idx = (idx + 1) % period
        prev = prev * 0.3 + cur * 0.7
        out.append(prev)
    # The delay line holds a whole number of samples; reading it back a little faster or slower puts
    # the string exactly in tune.
    speed = freq / (RATE / period)
    tuned = []
    pos = 0.0
    while len(tuned) < total and pos < len(out) - 1:
        i = int(pos)
        a = pos - i
        tuned.append(out[i] * (1 - a) + out[i + 1] * a)
        pos += speed
    out = tuned
    total = len(out)
    # Fade the last 40 ms so a cut tail never clicks.
    fade = min(total, int(0.04 * RATE))
    for k in range(fade):
        out[total - 1 - k] *= k / fade
    return out


def flute(freq, seconds, rng, vibrato=5.0):
    """A breathy bamboo flute: a sine and its octave, slow swell, light vibrato and breath noise."""
    total = int(seconds * RATE)
    out = []
    phase = 0.0
    attack = min(0.25, seconds * 0.3)
    release = min(0.4, seconds * 0.4)
    noise = 0.0
    for k in range(total):
        t = k / RATE
        vib = 1.0 + 0.006 * math.sin(2 * math.pi * vibrato * t) * min(1.0, t / 0.4)
        phase += 2 * math.pi * freq * vib / RATE
        env = min(1.0, t / attack) * min(1.0, (seconds - t) / release)
        noise = noise * 0.85 + rng.uniform(-1, 1) * 0.15
        out.append(env * (math.sin(phase) * 0.8 + math.sin(2 * phase) * 0.12 + noise * 0.12))
    return out


def drone(freq, seconds):
    """A held low fifth that breathes slowly: the ground of the piece."""
    total = int(seconds * RATE)
    out = []
    for k in range(total):
        t = k / RATE
        swell = 0.75 + 0.25 * math.sin(2 * math.pi * t / seconds * 2)
        out.append(swell * (math.sin(2 * math.pi * freq * t) + 0.45 * math.sin(2 * math.pi * freq * 1.5 * t)
                            + 0.2 * math.sin(2 * math.pi * freq * 2 * t)))
    return out


def drum(seconds, rng, pitch=70.0):
    """A low skin drum: a falling sine with a short thump of noise."""
    total = int(seconds * RATE)
    out = []
    phase = 0.0
    for k in range(total):
        t = k / RATE
        f = pitch * (1.0 + 1.5 * math.exp(-t * 30))
        phase += 2 * math.pi * f / RATE
        env = math.exp(-t * 7)
        out.append(env * math.sin(phase) + math.exp(-t * 60) * rng.uniform(-1, 1) * 0.3)
    return out


def melody(rng, bars, beats_per_bar, start_degree, span, rest_chance):
    """A tune as (beat, degree, length in beats): phrases of two bars that walk the scale by small
    steps, rise early and fall back home at the end of each phrase."""
    notes = []
    degree = start_degree
    rhythms = [[1, 1, 1, 1], [2, 1, 1], [1, 1, 2], [1.5, 0.5, 2], [3, 1], [2, 2], [0.5, 0.5, 1, 2]]
    beat = 0.0
    for bar in range(bars):
        pattern = rng.choice(rhythms)
        if beats_per_bar == 3:
            pattern = rng.choice([[1, 1, 1], [2, 1], [1, 2], [3]])
        phrase_end = bar % 2 == 1
        for i, length in enumerate(pattern):
            last = phrase_end and i == len(pattern) - 1
            if last:
                degree = start_degree + rng.choice([0, 0, 2, -2])
            elif rng.random() < rest_chance and length <= 1:
                beat += length
                continue
            else:
                step = rng.choice([-2, -1, -1, 1, 1, 2, 0])
                degree = max(start_degree - 2, min(start_degree + span, degree + step))
            notes.append((beat, degree, length))
            beat += length
    return notes


def piece(seed, bpm, bars, beats_per_bar, tonic, drums, flute_share, density):
    rng = random.Random(seed)
    beat_s = 60.0 / bpm
    seconds = bars * beats_per_bar * beat_s
    track = Track(seconds)

    # The drone, two octaves under the tonic, once round the whole loop (it wraps onto itself).
    track.add(0.0, drone(hz(tonic - 24), seconds), 0.10)

    tune = melody(rng, bars, beats_per_bar, 5, 6, 1.0 - density)
    for beat, degree, length in tune:
        f = hz(scale_note(tonic, degree))
        t = beat * beat_s
        if length >= 2 and rng.random() < flute_share:
            track.add(t, flute(f, length * beat_s * 0.98, rng), 0.22)
        else:
            track.add(t, pluck(f, min(2.6, length * beat_s + 1.4), rng, 0.5), 0.5)
            # A quiet octave below on the strong beats gives the zither its body.
            if beat % beats_per_bar == 0:
                track.add(t, pluck(f / 2, 2.0, rng, 0.6), 0.25)

    # An answering line, sparse, an octave lower, in the second half of each phrase.
    answer = melody(rng, bars, beats_per_bar, 3, 4, 0.55)
    for beat, degree, length in answer:
        if (beat // beats_per_bar) % 2 == 1:
            track.add(beat * beat_s + beat_s * 0.5, pluck(hz(scale_note(tonic - 12, degree)), 1.8, rng, 0.6), 0.22)

    if drums:
        for bar in range(bars):
            base = bar * beats_per_bar * beat_s
            track.add(base, drum(0.9, rng, 62.0), 0.42)
            if drums >= 2:
                track.add(base + beat_s * (beats_per_bar - 1), drum(0.6, rng, 80.0), 0.22)
            if drums >= 3:
                track.add(base + beat_s * (beats_per_bar / 2), drum(0.7, rng, 68.0), 0.3)
    return track


def write_mulaw(path, samples):
    peak = max(1e-6, max(abs(v) for v in samples))
    gain = 0.85 / peak
    data = bytearray()
    for v in samples:
        data.append(mulaw(v * gain))
    fmt = struct.pack("<HHIIHH", 7, 1, RATE, RATE, 1, 8)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + (8 + len(fmt)) + (8 + 4) + (8 + len(data))) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"fact" + struct.pack("<II", 4, len(samples)))
        f.write(b"data" + struct.pack("<I", len(data)) + data)
        if len(data) % 2:
            f.write(b"\0")


def mulaw(x):
    """G.711 mu-law byte of a sample in -1..1."""
    BIAS = 0x84
    CLIP = 32635
    s = int(max(-1.0, min(1.0, x)) * 32767)
    sign = 0x80 if s < 0 else 0
    if s < 0:
        s = -s
    s = min(s, CLIP) + BIAS
    exponent = 7
    mask = 0x4000
    while exponent > 0 and not (s & mask):
        exponent -= 1
        mask >>= 1
    mantissa = (s >> (exponent + 3)) & 0x0F
    return ~(sign | (exponent << 4) | mantissa) & 0xFF


# Level by level: calmer and sparser first, then quicker, lower and with the drum.
PIECES = {
    1: dict(seed=11, bpm=66, bars=12, beats_per_bar=4, tonic=62, drums=0, flute_share=0.6, density=0.7),
    2: dict(seed=23, bpm=72, bars=12, beats_per_bar=4, tonic=64, drums=1, flute_share=0.5, density=0.75),
    3: dict(seed=37, bpm=60, bars=10, beats_per_bar=3, tonic=57, drums=1, flute_share=0.7, density=0.8),
    4: dict(seed=41, bpm=84, bars=12, beats_per_bar=4, tonic=59, drums=2, flute_share=0.35, density=0.85),
    5: dict(seed=53, bpm=92, bars=14, beats_per_bar=4, tonic=55, drums=3, flute_share=0.3, density=0.9),
}
# Music zones: a level's second piece, heard once the swordsman walks into that part of the level. Level_3's
# east garden, where the sleeping guards stir: the garden's own key and metre, quicker, denser, on two drums.
ZONES = {
    "3_east": dict(seed=38, bpm=76, bars=12, beats_per_bar=3, tonic=57, drums=2, flute_share=0.35, density=0.9),
}


def main():
    parser = argparse.ArgumentParser(description="Writes the story levels' music.")
    parser.add_argument("--out", default=os.path.normpath(OUT), help="folder to write (default: %(default)s)")
    out = parser.parse_args().out
    os.makedirs(out, exist_ok=True)
    for n, p in list(PIECES.items()) + list(ZONES.items()):
        track = piece(**p)
        path = os.path.join(out, "music_level_%s.wav" % n)
        write_mulaw(path, track.buf)
        print("wrote", path, "%.1f s" % (track.n / RATE))


if __name__ == "__main__":
    main()
