#!/usr/bin/env python3
"""Writes the shipped sounds: Presets/1.6581 .. 9.6581 and Presets/Default.SQF.

Run it again only to change the shipped sounds; the build copies the files beside the program
where none exist yet. Register values are the chip's own (envelope nibbles 0 = fastest).
"""
import os

PAL = 985248.0


def freq(hz):
    return max(0, min(65535, round(hz * 16777216 / PAL)))


def note(name_octave):
    names = {'C': -9, 'C#': -8, 'D': -7, 'D#': -6, 'E': -5, 'F': -4, 'F#': -3, 'G': -2,
             'G#': -1, 'A': 0, 'A#': 1, 'B': 2}
    name, octave = name_octave[:-1], int(name_octave[-1])
    return 440.0 * 2 ** ((names[name] + 12 * (octave - 4)) / 12)


def voice(hz=0.0, pw=2048, wave=0x00, ad=0x00, sr=0x00):
    f = freq(hz)
    return [f & 0xFF, f >> 8, pw & 0xFF, pw >> 8, wave, ad, sr]


def image(v1, v2, v3, cutoff=2047, res=0, route=0, mode=0x00, vol=15):
    regs = v1 + v2 + v3 + [cutoff & 7, cutoff >> 3, (res << 4) | route, mode | vol]
    return regs + [0] * (32 - len(regs))


OFF = voice()
SAW, PULSE, TRI, NOISE = 0x20, 0x40, 0x10, 0x80

PRESETS = [
    # 1: warm saw lead through the low-pass filter
    image(voice(note('A4'), wave=SAW, ad=0x09, sr=0xA4), OFF, OFF,
          cutoff=900, res=8, route=0x01, mode=0x10),
    # 2: hollow square with a slow attack
    image(voice(note('A3'), pw=1024, wave=PULSE, ad=0x88, sr=0xC8), OFF, OFF),
    # 3: soft triangle flute
    image(voice(note('E5'), wave=TRI, ad=0x46, sr=0xA6), OFF, OFF),
    # 4: two detuned saws, a fat chorus
    image(voice(note('A3'), wave=SAW, ad=0x28, sr=0xB6),
          voice(note('A3') * 1.006, wave=SAW, ad=0x28, sr=0xB6), OFF,
          cutoff=1400, res=4, route=0x03, mode=0x10),
    # 5: plucked bass with a resonant filter
    image(voice(note('A1'), wave=SAW, ad=0x0A, sr=0x04), OFF, OFF,
          cutoff=500, res=12, route=0x01, mode=0x10),
    # 6: ring-modulated bell (voice 1 ringed by voice 3)
    image(voice(note('A4'), wave=TRI | 0x04, ad=0x0B, sr=0x09), OFF,
          voice(note('A4') * 1.41, wave=TRI, ad=0x0B, sr=0x09)),
    # 7: noise snare
    image(voice(3000.0, wave=NOISE, ad=0x08, sr=0x05), OFF, OFF,
          cutoff=1600, res=2, route=0x01, mode=0x20),
    # 8: hard-synced sweep lead (voice 2 synced to voice 1)
    image(voice(note('A2'), wave=TRI, ad=0x00, sr=0x00),
          voice(note('A4') * 1.5, wave=SAW | 0x02, ad=0x19, sr=0xA6), OFF,
          vol=15),
    # 9: three-voice A minor pad
    image(voice(note('A3'), pw=1800, wave=PULSE, ad=0xA8, sr=0xCA),
          voice(note('C4'), pw=1800, wave=PULSE, ad=0xA8, sr=0xCA),
          voice(note('E4'), pw=1800, wave=PULSE, ad=0xA8, sr=0xCA),
          cutoff=1200, res=6, route=0x07, mode=0x10),
]

# A short pattern: an arpeggio on voice 1 over a bass on voice 3 that moves every four steps.
MELODY = ['A4', 'C5', 'E5', 'A5', 'G4', 'B4', 'D5', 'G5',
          'F4', 'A4', 'C5', 'F5', 'E4', 'G#4', 'B4', 'E5']
BASS = ['A2', 'G2', 'F2', 'E2']


def step(i):
    lead = voice(note(MELODY[i]), pw=1400, wave=PULSE, ad=0x06, sr=0x84)
    bass = voice(note(BASS[i // 4]), wave=SAW, ad=0x0A, sr=0x66)
    regs = image(lead, OFF, bass, cutoff=1100, res=9, route=0x04, mode=0x10)
    trig_bass = 1 if i % 4 == 0 else 0
    triggers = [1, 2, 0, 1, trig_bass, 4]
    bounds = [0, 15] if i == 0 else [0, 0]
    return regs + triggers + bounds + [0] * 24


def write(path, values):
    assert all(0 <= v <= 255 for v in values)
    with open(path, 'wb') as f:
        f.write(b''.join(b'%d\r\n' % v for v in values))


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'Presets')
    os.makedirs(out, exist_ok=True)
    for n, regs in enumerate(PRESETS, start=1):
        assert len(regs) == 32
        write(os.path.join(out, '%d.6581' % n), regs)
    seq = []
    for i in range(16):
        col = step(i)
        assert len(col) == 64
        seq += col
    write(os.path.join(out, 'Default.SQF'), seq)


if __name__ == '__main__':
    main()
