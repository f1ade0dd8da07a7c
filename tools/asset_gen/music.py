# The level music: a cheerful chiptune of 32 bars (64 seconds) that starts and ends in silence,
# so it loops without a click; encoded to MP3 with Debian's lame.
import os
import subprocess
import tempfile

from synth import RATE, Noise, envelope, note_freq, pulse, triangle, write_wav

STEP = 2756            # samples per sixteenth note: 120 beats a minute at 22050 Hz
BAR = 16 * STEP

# Chords, one per bar (two where a bar is split), and the melody as (note, sixteenths).
CHORDS = {
    "C": ["C", "E", "G"], "G": ["G", "B", "D"], "Am": ["A", "C", "E"], "F": ["F", "A", "C"],
    "Em": ["E", "G", "B"], "Dm": ["D", "F", "A"],
}

A_CHORDS = [["C"], ["G"], ["Am"], ["F"], ["C"], ["G"], ["F", "G"], ["C"]]
B_CHORDS = [["F"], ["G"], ["Em"], ["Am"], ["F"], ["G"], ["Dm", "G"], ["G"]]

A_TUNE = [
    [("E5", 2), ("G5", 2), ("C6", 2), ("G5", 2), ("E5", 2), ("G5", 2), ("C6", 4)],
    [("B5", 2), ("A5", 2), ("G5", 2), ("D5", 2), ("G5", 4), ("r", 4)],
    [("A5", 2), ("C6", 2), ("E6", 2), ("C6", 2), ("A5", 2), ("B5", 2), ("C6", 4)],
    [("A5", 2), ("G5", 2), ("F5", 2), ("A5", 2), ("C6", 6), ("r", 2)],
    [("E5", 2), ("G5", 2), ("C6", 2), ("E6", 2), ("D6", 2), ("C6", 2), ("G5", 4)],
    [("D6", 4), ("B5", 2), ("G5", 2), ("A5", 2), ("B5", 2), ("D6", 4)],
    [("C6", 2), ("A5", 2), ("F5", 4), ("D5", 2), ("G5", 2), ("B5", 4)],
]
A_ENDS = {
    "first": [("C6", 8), ("r", 4), ("G5", 2), ("B5", 2)],
    "second": [("C6", 4), ("E6", 4), ("G6", 4), ("r", 4)],
    "last": [("C6", 4), ("G5", 2), ("E5", 2), ("C5", 4), ("r", 4)],
}
B_TUNE = [
    [("F5", 4), ("A5", 4), ("C6", 4), ("A5", 4)],
    [("G5", 4), ("B5", 4), ("D6", 4), ("B5", 4)],
    [("E5", 2), ("G5", 2), ("B5", 4), ("G5", 2), ("E5", 2), ("B5", 4)],
    [("A5", 6), ("C6", 2), ("E6", 4), ("C6", 4)],
    [("F6", 4), ("E6", 2), ("D6", 2), ("C6", 4), ("A5", 4)],
    [("B5", 4), ("C6", 2), ("D6", 2), ("G5", 8)],
    [("F5", 2), ("A5", 2), ("D6", 4), ("G5", 2), ("B5", 2), ("D6", 4)],
    [("D6", 4), ("B5", 4), ("G5", 4), ("r", 4)],
]


def _song():
    """Bars as (chords, melody), in playing order: A, A', B, A''."""
    bars = []
    for end in ("first", "second"):
        bars += list(zip(A_CHORDS, A_TUNE + [A_ENDS[end]]))
    bars += list(zip(B_CHORDS, B_TUNE))
    bars += list(zip(A_CHORDS, A_TUNE + [A_ENDS["last"]]))
    return bars


def _add_tone(buf, start, length, freq, amp, shape, gate=0.9, vibrato=0.0):
    n = int(length * gate)
    phase = 0.0
    a, r = int(0.005 * RATE), int(0.02 * RATE)
    for i in range(n):
        f = freq
        if vibrato and i > 0.25 * RATE * 0.5:
            f *= 1.0 + vibrato * triangle(i / RATE * 5.5)
        phase += f / RATE
        decay = 1.0 - 0.3 * (i / n)
        buf[start + i] += amp * decay * shape(phase) * envelope(i, n, a, r)


def _add_drum(buf, start, kind, noise):
    if kind == "kick":
        n = int(0.11 * RATE)
        phase = 0.0
        for i in range(n):
            t = i / n
            phase += (130.0 - 85.0 * t) / RATE
            buf[start + i] += 0.38 * triangle(phase) * (1.0 - t) * envelope(i, n, 20, 40)
    elif kind == "snare":
        n = int(0.09 * RATE)
        for i in range(n):
            t = i / n
            buf[start + i] += 0.13 * noise.next() * (1.0 - t) ** 2 * envelope(i, n, 10, 30)
    else:  # hat: short, bright
        n = int(0.03 * RATE)
        last = 0.0
        for i in range(n):
            x = noise.next()
            buf[start + i] += 0.05 * (x - last) * (1.0 - i / n) * envelope(i, n, 5, 20)
            last = x


def render():
    bars = _song()
    total = len(bars) * BAR
    buf = [0.0] * (total + RATE)
    noise = Noise(0xC0FFEE)
    last = len(bars) - 1
    for b, (chords, tune) in enumerate(bars):
        start = b * BAR
        # melody: a quarter-duty pulse, a touch of vibrato on long notes
        pos = start
        for name, steps in tune:
            if name != "r":
                _add_tone(buf, pos, steps * STEP, note_freq(name), 0.15,
                          lambda p: pulse(p, 0.25), vibrato=0.006 if steps >= 4 else 0.0)
            pos += steps * STEP
        # harmony and bass follow the chords; the final bar thins out into silence
        per = 16 // len(chords)
        for k, chord in enumerate(chords):
            tones = CHORDS[chord]
            root = tones[0]
            for s in range(per):
                step = k * per + s
                if b == last and step >= 8:
                    continue
                at = start + step * STEP
                arp = [tones[0] + "4", tones[1] + "4", tones[2] + "4", tones[1] + "4"][s % 4]
                _add_tone(buf, at, STEP, note_freq(arp), 0.045, lambda p: pulse(p, 0.125), gate=0.8)
                if s % 2 == 0:
                    octave = "2" if s % 4 == 0 else "3"
                    _add_tone(buf, at, 2 * STEP, note_freq(root + octave), 0.24, triangle, gate=0.85)
        # drums: kick on 1 and 3, snare on 2 and 4, hats on the off-beats
        for step in range(16):
            if b == last and step >= 8:
                break
            at = start + step * STEP
            if step in (0, 8):
                _add_drum(buf, at, "kick", noise)
            if step in (4, 12):
                _add_drum(buf, at, "snare", noise)
            if step % 4 == 2:
                _add_drum(buf, at, "hat", noise)
    buf = buf[:total]
    # a gentle low-pass takes the edge off the raw pulse waves
    y = 0.0
    for i, x in enumerate(buf):
        y += 0.7 * (x - y)
        buf[i] = y
    peak = max(abs(v) for v in buf)
    return [v * 0.85 / peak for v in buf]


def make(path):
    samples = render()
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "music.wav")
        write_wav(wav, samples)
        # fixed settings, no tags: the same input gives the same bytes
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "64", "-q", "2",
                        wav, path], check=True)
