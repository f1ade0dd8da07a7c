# The four sound effects: a jump, a coin, a soft footstep and a walker's giggle.
import math
import os

from synth import RATE, Noise, envelope, pulse, sine, sweep, write_wav


def jump():
    return sweep(0.20, 280.0, 880.0, lambda p: pulse(p, 0.5), 0.40, release=0.08)


def coin():
    first = sweep(0.07, 987.77, 987.77, lambda p: pulse(p, 0.25), 0.30, release=0.01)
    second = sweep(0.30, 1318.51, 1318.51, lambda p: pulse(p, 0.25), 0.30, release=0.26)
    return first + second


def footstep():
    # a short, dull patter: low-passed noise over a small thump
    n = int(0.07 * RATE)
    noise = Noise(0x5EED)
    lp = 0.0
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        lp += 0.12 * (noise.next() - lp)
        phase += (110.0 - 600.0 * t) / RATE
        decay = math.exp(-t * 60.0)
        s = (0.9 * lp + 0.35 * sine(phase)) * decay
        out.append(0.95 * s * envelope(i, n, int(0.002 * RATE), int(0.02 * RATE)))
    return out


def giggle():
    # three rising "hi"s: a breathy onset, then a bright little voice with a wobble
    out = []
    noise = Noise(0xB1661E)
    for k, base in enumerate((720.0, 800.0, 900.0)):
        n = int(0.085 * RATE)
        phase = 0.0
        hiss = 0.0
        for i in range(n):
            t = i / RATE
            f = base * (1.0 + 0.25 * (i / n)) * (1.0 + 0.03 * math.sin(2 * math.pi * 28.0 * t))
            phase += f / RATE
            voice = sine(phase) + 0.45 * sine(2 * phase) + 0.2 * sine(3 * phase)
            hiss += 0.5 * (noise.next() - hiss)
            breath = max(0.0, 1.0 - t / 0.018)
            s = 0.30 * (voice * (1.0 - breath) + 0.8 * hiss * breath)
            out.append(s * envelope(i, n, int(0.006 * RATE), int(0.03 * RATE)))
        out += [0.0] * int((0.045 if k < 2 else 0.01) * RATE)
    return out


EFFECTS = [
    ("jump.wav", jump),
    ("coin.wav", coin),
    ("movimento_pl.wav", footstep),
    ("hihihi.wav", giggle),
]


def make_all(folder):
    os.makedirs(folder, exist_ok=True)
    for name, maker in EFFECTS:
        write_wav(os.path.join(folder, name), maker())
