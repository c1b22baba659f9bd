// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulation/wav_renderer.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "base/clock.h"
#include "emulation/stamped_writes.h"

namespace sidpanel {

namespace {
// Clock time is rendered in pieces of this many cycles (about 66 ms), so that a long wait never
// asks for more than one piece of output at a time.
constexpr std::int64_t kPieceCycles = 1 << 16;

std::int64_t SampleAt(std::int64_t ns) {
  return PeriodsAt(ns, kOutputRateHz);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool Writable(int format) {
  SF_INFO info{};
  info.samplerate = kOutputRateHz;
  info.channels = 1;
  info.format = format;
  return sf_format_check(&info) != 0;
}
}  // namespace

std::optional<int> SoundFileFormat(const std::string& path, std::string& error) {
  struct Kind {
    const char* suffix;
    int format;
  };
  const Kind kinds[] = {
      {".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
      {".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
      {".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
      {".mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
  };
  const std::string name = Lower(std::filesystem::path(path).filename().string());
  std::string known;
  for (const Kind& kind : kinds) {
    if (!Writable(kind.format)) continue;
    known += std::string(known.empty() ? "" : ", ") + kind.suffix;
    const std::string suffix = kind.suffix;
    if (name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      return kind.format;
  }
  const std::string ext = std::filesystem::path(path).extension().string();
  error = "the sound file '" + path + "' has " +
          (ext.empty() ? std::string("no suffix") : "the unknown suffix '" + ext + "'") +
          " (this build writes " + known + ")";
  return std::nullopt;
}

// Turns samples into 16-bit words and writes them; after a limit is set, drops what lies beyond.
class WavRenderer::FileSink final : public SampleSink {
 public:
  FileSink(const std::string& path, int format, std::int64_t skip) : skip_(skip) {
    SF_INFO info{};
    info.samplerate = kOutputRateHz;
    info.channels = 1;
    info.format = format;
    file_ = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file_ == nullptr) error_ = sf_strerror(nullptr);
  }
  ~FileSink() override {
    if (file_ != nullptr) sf_close(file_);
  }

  void Consume(const float* samples, std::size_t count) override {
    // Samples before the start of the file are made (the chip must run through them) but not kept.
    if (seen_ < skip_) {
      const std::size_t drop = static_cast<std::size_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(count), skip_ - seen_));
      seen_ += static_cast<std::int64_t>(drop);
      samples += drop;
      count -= drop;
    }
    while (count > 0 && error_.empty()) {
      std::size_t take = std::min(count, words_.size());
      if (limit_ >= 0)
        take = static_cast<std::size_t>(std::min<std::int64_t>(
            static_cast<std::int64_t>(take), std::max<std::int64_t>(limit_ - seen_, 0)));
      if (take == 0) return;
      for (std::size_t i = 0; i < take; ++i) {
        const float scaled = std::clamp(samples[i], -1.0f, 32767.0f / 32768.0f) * 32768.0f;
        words_[i] = static_cast<short>(std::lrint(scaled));
      }
      const sf_count_t done = sf_write_short(file_, words_.data(), static_cast<sf_count_t>(take));
      if (done != static_cast<sf_count_t>(take)) {
        error_ = sf_strerror(file_);
        if (error_.empty()) error_ = "short write";
        return;
      }
      seen_ += static_cast<std::int64_t>(take);
      samples += take;
      count -= take;
    }
  }

  void Limit(std::int64_t samples) { limit_ = samples; }
  // Pads with silence up to the limit (the band-limiting's tail may come up a sample short).
  void PadToLimit() {
    const std::array<float, 256> zeros{};
    while (error_.empty() && seen_ < limit_) {
      Consume(zeros.data(), static_cast<std::size_t>(std::min<std::int64_t>(256, limit_ - seen_)));
    }
  }
  // Closes the file; the header's sizes are written here.
  void Close() {
    if (file_ == nullptr) return;
    const int rc = sf_close(file_);
    file_ = nullptr;
    if (rc != 0 && error_.empty()) error_ = sf_error_number(rc);
  }

  const std::string& Error() const { return error_; }

 private:
  SNDFILE* file_ = nullptr;
  std::string error_;
  std::array<short, 4096> words_{};
  // Samples seen from the start of the rendering (the first skip_ of them are not written).
  std::int64_t seen_ = 0;
  std::int64_t skip_ = 0;
  std::int64_t limit_ = -1;
};

WavRenderer::WavRenderer(EmulationOptions::Chip chip, EmulationOptions::Standard standard,
                         const std::string& path, std::int64_t fromNs, const std::string& shownAs,
                         EmulationOptions::OutputStage stage)
    // Messages name the file the user asked for, never the temporary it is written as.
    : path_(shownAs.empty() ? path : shownAs) {
  std::string formatError;
  const std::optional<int> format = SoundFileFormat(path_, formatError);
  if (!format) {
    error_ = formatError;
    return;
  }
  try {
    renderer_ = std::make_unique<ChipRenderer>(chip, standard, stage);
  } catch (const std::runtime_error& e) {
    error_ = e.what();
    return;
  }
  file_ = std::make_unique<FileSink>(path, *format, SampleAt(std::max<std::int64_t>(fromNs, 0)));
  if (!file_->Error().empty())
    error_ = "cannot write the WAV file '" + path_ + "': " + file_->Error();
}

WavRenderer::~WavRenderer() = default;

void WavRenderer::OnChipEvent(const ChipEvent& event) {
  if (!Ok() || finished_) return;
  ApplyAt(*renderer_, renderer_->CycleAt(event.timeNs), event, *file_, kPieceCycles);
  if (!file_->Error().empty())
    error_ = "writing the WAV file '" + path_ + "' failed: " + file_->Error();
}

bool WavRenderer::Finish(std::int64_t endNs) {
  if (finished_ || !Ok()) {
    finished_ = true;
    return Ok();
  }
  finished_ = true;
  const std::int64_t endCycle = renderer_->CycleAt(endNs);
  while (renderer_->Cycle() < endCycle && file_->Error().empty()) {
    renderer_->RunTo(std::min(endCycle, renderer_->Cycle() + kPieceCycles), *file_);
  }
  // Exactly as many samples as the time span holds: the band-limiting's tail beyond it is cut off.
  file_->Limit(std::max<std::int64_t>(0, SampleAt(endNs)));
  renderer_->Drain(*file_);
  file_->PadToLimit();
  file_->Close();
  if (!file_->Error().empty())
    error_ = "writing the WAV file '" + path_ + "' failed: " + file_->Error();
  return Ok();
}

}  // namespace sidpanel
