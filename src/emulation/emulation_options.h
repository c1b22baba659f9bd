#pragma once
// How the emulated board is built: which chip, which clock, and where its sound goes.

#include <cstdint>
#include <string>

#include "emulation/audio_backend.h"

namespace sidpanel {

struct EmulationOptions {
  enum class Chip { Mos6581, Mos8580 } chip = Chip::Mos6581;
  enum class Standard { Pal, Ntsc } standard = Standard::Pal;
  bool liveAudio = true;          // window / real time: play through the sound card
  std::string wavPath;            // headless: render to this WAV file (liveAudio false)
  std::string wavName;            // the WAV file as messages name it (empty: wavPath)
  std::int64_t renderFromNs = 0;  // the WAV file leaves out what comes before this time
  AudioRequest audio;             // which audio system and device, how many frames
  // Live sound: the latency from a write's stamp to the sound card, held at this; 0: it follows
  // what it measures.
  std::int64_t fixedLatencyNs = 0;
};

// The chip's clock: PAL 985248 Hz, NTSC 1022727 Hz.
std::int64_t ChipClockHz(EmulationOptions::Standard standard);
// "MOS 6581" or "MOS 8580".
const char* ChipName(EmulationOptions::Chip chip);
// "PAL" or "NTSC".
const char* StandardName(EmulationOptions::Standard standard);

}  // namespace sidpanel
