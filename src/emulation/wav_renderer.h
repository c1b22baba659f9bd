// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Headless sound: the chip rendered in the clock's (virtual) time straight into a sound file,
// 16-bit mono at 48 kHz (WAV, FLAC; Ogg Vorbis and MP3 at their own quality), the format named by
// the file's suffix. Samples are written block by block as they are made, so an hour-long run
// holds no more than a block in memory, and the same events give the same bytes every run.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "chiplink/chip_events.h"
#include "emulation/chip_renderer.h"
#include "emulation/emulation_options.h"

namespace sidpanel {

// The sound-file format for `path`'s suffix (.wav, .flac, .ogg, .mp3 where the installed library
// writes MP3; any case), or nothing with `error` saying which suffixes work.
std::optional<int> SoundFileFormat(const std::string& path, std::string& error);

// Thread: the panel's thread (events arrive there, and the chip is rendered there).
class WavRenderer final : public ChipEventSink {
 public:
  // Opens (creates or truncates) `path` in the format of its suffix. Check Ok(); Error() says
  // what went wrong. What is rendered before clock time `fromNs` is left out of the file.
  WavRenderer(EmulationOptions::Chip chip, EmulationOptions::Standard standard,
              const std::string& path, std::int64_t fromNs = 0, const std::string& shownAs = {},
              EmulationOptions::OutputStage stage = EmulationOptions::OutputStage::Clean);
  ~WavRenderer() override;

  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

  // Renders the chip up to the event's time, then applies the event there.
  void OnChipEvent(const ChipEvent& event) override;
  // Renders up to `endNs` (the file then holds exactly the samples from fromNs to endNs, each
  // time * 48000 / 1e9 rounded down) and closes the file. False when anything could not be written;
  // later calls change nothing.
  bool Finish(std::int64_t endNs);

 private:
  class FileSink;

  std::string path_;
  std::string error_;
  std::unique_ptr<ChipRenderer> renderer_;
  std::unique_ptr<FileSink> file_;
  bool finished_ = false;
};

}  // namespace sidpanel
