# Tiny sound synthesis: oscillators, envelopes, a repeatable noise source and 16-bit WAV output.
import math
import struct
import wave

RATE = 22050


class Noise:
    """xorshift32: the same numbers on every machine and every Python."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 2147483648.0 - 1.0


def pulse(phase, duty):
    """A pulse wave with its mean at zero, so narrow pulses carry no offset."""
    return 2.0 * ((1.0 if (phase % 1.0) < duty else 0.0) - duty)


def triangle(phase):
    p = phase % 1.0
    return 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p


def note_freq(name):
    """'A4' is 440 Hz; sharps written 'C#5'."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semis + 12 * (octave - 4)) / 12.0)


def envelope(i, n, attack, release):
    """Linear fade in over attack samples and out over the last release samples: no clicks."""
    g = 1.0
    if i < attack:
        g = i / attack
    if n - 1 - i < release:
        g = min(g, (n - 1 - i) / release)
    return g


def write_wav(path, samples, rate=RATE):
    """16-bit mono; the first and last samples are silent."""
    frames = bytearray()
    for s in samples:
        v = int(round(max(-1.0, min(1.0, s)) * 32767))
        frames += struct.pack("<h", v)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def sweep(seconds, f0, f1, shape, amp, attack=0.004, release=0.03):
    """One tone gliding from f0 to f1, in a shape (phase -> value)."""
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    a, r = int(attack * RATE), int(release * RATE)
    for i in range(n):
        t = i / n
        phase += (f0 + (f1 - f0) * t) / RATE
        out.append(amp * shape(phase) * envelope(i, n, a, r))
    return out


def sine(phase):
    return math.sin(2 * math.pi * phase)
