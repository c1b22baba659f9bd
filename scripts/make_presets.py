#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes the shipped sounds: Presets/1.6581 .. 9.6581, Presets/Default.SQF, the slots' names in
Presets/names.txt, and the factory banks Presets/Banks/NAME/ (nine slots and names.txt each).

Run it again only to change the shipped sounds (the files are committed; the first run of the
program copies them into the user's sound directory). Register values are the chip's own
(envelope nibbles 0 = fastest). Presets/README says what each sound is.

Why the envelopes of the pattern's voices have equal attack, decay and release nibbles: the chip's
envelope counts cycles up to the period of the current rate, and when a gate change selects a rate
whose period is shorter than the count already reached, the counter must first run through its
whole 15-bit range (about 33 ms) before the envelope moves. A gate that is open for one LFO pulse
(15 ms) then closes before the attack has begun, and the step is silent. With one rate for all
three phases the count never passes the period, and every trigger starts its note at once.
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
# Control register bits: waveforms, and ring modulation and sync (both from the voice before).
TRI, SAW, PULSE, NOISE = 0x10, 0x20, 0x40, 0x80
RING, SYNC = 0x04, 0x02
# Mode register bits: filter types and the switch that takes voice 3 out of the mix.
LP, BP, HP, V3OFF = 0x10, 0x20, 0x40, 0x80


# The pattern's two voices (see the module's note on the envelopes).
def lead(name):
    return voice(note(name), wave=SAW, ad=0x11, sr=0xA1)


def bass(name):
    return voice(note(name), pw=1800, wave=PULSE, ad=0x22, sr=0x22)


PATTERN_FILTER = dict(cutoff=1100, res=9, route=0x04, mode=LP)

# Slot n is PRESETS[n - 1]; the names and what each shows are in Presets/README.
PRESETS = [
    # 1: sawtooth lead over a filtered pulse bass: the pattern's own sound (start-up puts slot 1
    # into step 0, so this is what the first step of the shipped pattern plays), with a soft
    # triangle an octave up on voice 2 that the pattern leaves silent
    image(lead('A4'), voice(note('A5'), wave=TRI, ad=0x22, sr=0x82), bass('A2'),
          **PATTERN_FILTER),
    # 2: resonant sawtooth bass, plucked, through a low-pass filter near self-oscillation
    image(voice(note('A1'), wave=SAW, ad=0x0A, sr=0x00), OFF, OFF,
          cutoff=380, res=14, route=0x01, mode=LP),
    # 3: ring-modulated bell: voice 2's triangle ringed by voice 1 at an inharmonic ratio, over
    # voice 1's own triangle, which gives the bell its pitch (voice 1 leads when a note plays the
    # sound; a ring partner without its own tone would leave the note unheard)
    image(voice(note('A5'), wave=TRI, ad=0x0A, sr=0x0A),
          voice(note('A5') * 2.76, wave=TRI | RING, ad=0x0A, sr=0x0A), OFF),
    # 4: noise snare: a short triangle thump under a noise burst through the band-pass filter;
    # the thump on voice 1 leads, so a played note sets its pitch
    image(voice(180.0, wave=TRI, ad=0x06, sr=0x06),
          voice(5200.0, wave=NOISE, ad=0x08, sr=0x08), OFF,
          cutoff=1500, res=3, route=0x02, mode=BP),
    # 5: filter sweep pad: two detuned sawtooths that swell slowly into a resonant low-pass
    # filter; move Filter_Cutoff while it sounds
    image(voice(note('A3'), wave=SAW, ad=0x99, sr=0xAA),
          voice(note('A3') * 1.004, wave=SAW, ad=0x99, sr=0xAA), OFF,
          cutoff=520, res=12, route=0x03, mode=LP),
    # 6: sync lead: voice 2's sawtooth hard-synced to voice 1, which runs silent a fifth below
    image(voice(note('A3'), wave=0x00),
          voice(note('A4') * 1.5, wave=SAW | SYNC, ad=0x19, sr=0xA9), OFF),
    # 7: triangle flute, soft attack
    image(voice(note('E5'), wave=TRI, ad=0x46, sr=0xA6), OFF, OFF),
    # 8: chorus strings: three sawtooths a few cents apart, low-pass filtered
    image(voice(note('A3'), wave=SAW, ad=0x58, sr=0xB8),
          voice(note('A3') * 1.006, wave=SAW, ad=0x58, sr=0xB8),
          voice(note('A3') * 0.994, wave=SAW, ad=0x58, sr=0xB8),
          cutoff=1300, res=4, route=0x07, mode=LP),
    # 9: A minor chord of three square waves, organ-like
    image(voice(note('A3'), pw=2048, wave=PULSE, ad=0x22, sr=0xC2),
          voice(note('C4'), pw=2048, wave=PULSE, ad=0x22, sr=0xC2),
          voice(note('E4'), pw=2048, wave=PULSE, ad=0x22, sr=0xC2), vol=12),
]

# The pattern: an arpeggio on voice 1 every step over a bass on voice 3 that moves every four
# steps, Am - G - F - E.
MELODY = ['A4', 'C5', 'E5', 'A5', 'G4', 'B4', 'D5', 'G5',
          'F4', 'A4', 'C5', 'F5', 'E4', 'G#4', 'B4', 'E5']
BASS = ['A2', 'G2', 'F2', 'E2']
# Gate lengths in ticks. The chip hears a gate close at the LFO's next pulse edge: the lead's
# with the end of the pulse that started the step (3 ticks with the window's LFO settings), the
# bass's with the next step.
LEAD_GATE, BASS_GATE = 2, 4


def step(i):
    regs = image(lead(MELODY[i]), OFF, bass(BASS[i // 4]), **PATTERN_FILTER)
    trig_bass = 1 if i % 4 == 0 else 0
    triggers = [1, LEAD_GATE, 0, 1, trig_bass, BASS_GATE]
    bounds = [0, 15] if i == 0 else [0, 0]
    return regs + triggers + bounds + [0] * 24


# The names of the first bank's slots, in slot order.
NAMES = ['Saw lead + pulse bass', 'Resonant saw bass', 'Ring bell', 'Noise snare',
         'Filter sweep pad', 'Sync lead', 'Triangle flute', 'Chorus strings', 'A minor organ']

# The factory banks. Every sound is played note by note in the default voice mode, in which the
# first voice with a waveform (not switched off, for VCO 3) takes the note and the others keep
# their interval to it: so each sound's first such voice sounds on its own, holds its level long
# enough for a note (sustain above 0, or a decay of a second or more), and the filter is open
# enough for the notes of the keyboard's middle. The factory-sound test plays A3, C4 and E4 with
# each one and finds all three heard, within 10 dB of the loudest.
def v(hz_ratio, wave, ad, sr, pw=2048, base='A2'):
    return voice(note(base) * hz_ratio, pw=pw, wave=wave, ad=ad, sr=sr)


BANKS = {
    'Bass': [
        ('Pluck bass', image(v(1, PULSE, 0x09, 0x40, pw=1024), OFF, OFF)),
        ('Filtered saw bass', image(v(1, SAW, 0x08, 0x80), OFF, OFF,
                                    cutoff=700, res=8, route=0x01, mode=LP)),
        ('Sub bass', image(v(1, TRI, 0x00, 0xF4), v(0.5, PULSE, 0x00, 0x84, pw=2048), OFF,
                           vol=15)),
        ('Acid bass', image(v(1, SAW, 0x06, 0x70), OFF, OFF,
                            cutoff=500, res=15, route=0x01, mode=LP)),
        ('Sync bass', image(v(1, 0x00, 0x00, 0x00), v(2.3, SAW | SYNC, 0x08, 0x90), OFF)),
        ('Ring bass', image(v(1, TRI | RING, 0x08, 0xA6), OFF, v(1.5, TRI, 0x00, 0x00),
                            mode=V3OFF)),
        ('Wide pulse bass', image(v(1, PULSE, 0x02, 0xA4), OFF, OFF)),
        ('Octave bass', image(v(1, SAW, 0x08, 0x96), v(0.5, PULSE, 0x08, 0x96, pw=1500), OFF,
                              cutoff=1000, res=4, route=0x03, mode=LP)),
        ('Punch bass', image(v(1, PULSE, 0x04, 0x84, pw=1800), v(8, NOISE, 0x02, 0x02), OFF)),
    ],
    'Lead': [
        ('Saw lead', image(v(4, SAW, 0x11, 0xC4), OFF, OFF)),
        ('Square lead', image(v(4, PULSE, 0x12, 0xA3), OFF, OFF)),
        ('Sync lead', image(v(4, 0x00, 0x00, 0x00), v(4 * 1.5, SAW | SYNC, 0x19, 0xA9), OFF)),
        ('Detuned lead', image(v(4, SAW, 0x11, 0xB5), v(4 * 1.005, SAW, 0x11, 0xB5), OFF)),
        ('Fifth lead', image(v(4, SAW, 0x12, 0xB4), v(6, PULSE, 0x12, 0xB4), OFF, vol=13)),
        ('Thin pulse lead', image(v(4, PULSE, 0x11, 0xB4, pw=400), OFF, OFF)),
        ('Whistle', image(v(4, TRI, 0x34, 0xB4), OFF, OFF)),
        ('Ring lead', image(v(4, TRI | RING, 0x12, 0xB5), OFF, v(4 * 2.02, TRI, 0x00, 0x00),
                            mode=V3OFF)),
        ('Filter lead', image(v(4, SAW, 0x12, 0xB4), OFF, OFF,
                              cutoff=1300, res=10, route=0x01, mode=LP)),
    ],
    'Pads': [
        ('Warm pad', image(v(2, SAW, 0x99, 0xAA), v(2 * 1.004, SAW, 0x99, 0xAA), OFF,
                           cutoff=1000, res=6, route=0x03, mode=LP)),
        ('Strings', image(v(2, SAW, 0x58, 0xB8), v(2 * 1.006, SAW, 0x58, 0xB8),
                          v(2 * 0.994, SAW, 0x58, 0xB8), cutoff=1400, res=4, route=0x07,
                          mode=LP)),
        ('Choir', image(v(2, TRI, 0x98, 0xA9), v(4, PULSE, 0x98, 0xA9, pw=1200), OFF, vol=14)),
        ('Slow strings', image(v(2, SAW, 0xA9, 0xB9), v(2 * 1.007, SAW, 0xA9, 0xB9), OFF,
                               cutoff=1200, res=2, route=0x03, mode=LP)),
        ('Glass pad', image(v(2, TRI, 0x88, 0xBA), v(4, TRI, 0x88, 0xBA), OFF)),
        ('Octave pad', image(v(2, PULSE, 0x89, 0xA9), v(1, PULSE, 0x89, 0xA9, pw=1000), OFF,
                             vol=13)),
        ('Fifth pad', image(v(2, SAW, 0x89, 0xA9), v(3, SAW, 0x89, 0xA9), OFF,
                            cutoff=1100, res=5, route=0x03, mode=LP)),
        ('Drawbar organ', image(v(2, PULSE, 0x00, 0xF2), v(4, PULSE, 0x00, 0xF2),
                                v(6, PULSE, 0x00, 0xF2), vol=12)),
        ('Bright pad', image(v(2, SAW, 0x78, 0xBA), v(2 * 1.003, SAW, 0x78, 0xBA), OFF, vol=13)),
    ],
    'Perkussion': [
        ('Kick', image(v(1, TRI, 0x09, 0x00), OFF, OFF)),
        # Noise keeps a high clock over a tonal first voice: played low it would only rumble.
        ('Snare', image(v(1.5, TRI, 0x06, 0x06), v(30, NOISE, 0x08, 0x48), OFF,
                        cutoff=1500, res=3, route=0x02, mode=BP)),
        ('Open hi-hat', image(v(4, TRI, 0x00, 0x00), v(80, NOISE, 0x06, 0x46), OFF)),
        ('Tom', image(v(1.5, TRI, 0x09, 0x00), OFF, OFF)),
        ('Clap', image(v(2, TRI, 0x02, 0x02), v(30, NOISE, 0x07, 0x57), OFF)),
        ('Zap', image(v(4, TRI | RING, 0x08, 0x08), OFF, v(4 * 7.3, TRI, 0x00, 0x00),
                      mode=V3OFF)),
        ('Metal', image(v(4, TRI | RING, 0x0A, 0x0A), OFF, v(4 * 3.7, TRI, 0x00, 0x00),
                        mode=V3OFF)),
        ('Wind', image(v(20, NOISE, 0x9A, 0x9A), OFF, OFF,
                       cutoff=600, res=12, route=0x01, mode=LP)),
        ('Beating saws', image(v(2, SAW, 0x18, 0xB8), v(2 * 1.03, SAW, 0x18, 0xB8), OFF)),
    ],
}


def write_names(path, names):
    assert len(names) == 9
    with open(path, 'wb') as f:
        f.write(b''.join(n.encode('utf-8') + b'\n' for n in names))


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
    write_names(os.path.join(out, 'names.txt'), NAMES)
    for bank, sounds in BANKS.items():
        assert len(sounds) == 9
        folder = os.path.join(out, 'Banks', bank)
        os.makedirs(folder, exist_ok=True)
        for n, (_, regs) in enumerate(sounds, start=1):
            assert len(regs) == 32
            write(os.path.join(folder, '%d.6581' % n), regs)
        write_names(os.path.join(folder, 'names.txt'), [name for name, _ in sounds])


if __name__ == '__main__':
    main()
