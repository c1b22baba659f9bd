// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// How the emulated board is built: which chip, which clock, and where its sound goes.

#include <cstdint>
#include <string>

#include "emulation/audio_backend.h"

namespace sidpanel {

struct EmulationOptions {
  enum class Chip { Mos6581, Mos8580 } chip = Chip::Mos6581;
  enum class Standard { Pal, Ntsc } standard = Standard::Pal;
  // What reaches the output of the chip's DC: `Clean` takes away exactly what the chip puts out
  // while silent for its current volume, filter mode and routing, so changing those on a silent
  // chip is silent and a sounding chip sounds as before; `Authentic` keeps the real 6581's thump
  // (its volume DAC carries the voices' DC, and every change of it steps the output).
  enum class OutputStage { Clean, Authentic } outputStage = OutputStage::Clean;
  bool liveAudio = true;  // window / real time: play through the sound card
  // The live sound opens only at EmulatedBoard::StartLive (the window opens it once it is on the
  // screen: a sound server's client takes longer to open than the window to show).
  bool liveLater = false;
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
// "clean" or "authentic", as the command line spells it.
const char* OutputStageName(EmulationOptions::OutputStage stage);

}  // namespace sidpanel
