#include "emulation/wav_renderer.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace sidpanel {

namespace {
// Clock time is rendered in pieces of this many cycles (about 66 ms), so that a long wait never
// asks for more than one piece of output at a time.
constexpr std::int64_t kPieceCycles = 1 << 16;
}  // namespace

// Turns samples into 16-bit words and writes them; after a limit is set, drops what lies beyond.
class WavRenderer::FileSink final : public SampleSink {
 public:
  explicit FileSink(const std::string& path) {
    SF_INFO info{};
    info.samplerate = ChipRenderer::kOutputRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    file_ = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file_ == nullptr) error_ = sf_strerror(nullptr);
  }
  ~FileSink() override {
    if (file_ != nullptr) sf_close(file_);
  }

  void Consume(const float* samples, std::size_t count) override {
    while (count > 0 && error_.empty()) {
      std::size_t take = std::min(count, words_.size());
      if (limit_ >= 0)
        take = static_cast<std::size_t>(std::min<std::int64_t>(
            static_cast<std::int64_t>(take), std::max<std::int64_t>(limit_ - written_, 0)));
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
      written_ += static_cast<std::int64_t>(take);
      samples += take;
      count -= take;
    }
  }

  void Limit(std::int64_t samples) { limit_ = samples; }
  // Pads with silence up to the limit (the resampler's tail may come up a sample short).
  void PadToLimit() {
    const std::array<float, 256> zeros{};
    while (error_.empty() && written_ < limit_) {
      Consume(zeros.data(),
              static_cast<std::size_t>(std::min<std::int64_t>(256, limit_ - written_)));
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
  std::int64_t written_ = 0;
  std::int64_t limit_ = -1;
};

WavRenderer::WavRenderer(EmulationOptions::Chip chip, EmulationOptions::Standard standard,
                         const std::string& path)
    : path_(path) {
  try {
    renderer_ = std::make_unique<ChipRenderer>(chip, standard);
  } catch (const std::runtime_error& e) {
    error_ = e.what();
    return;
  }
  file_ = std::make_unique<FileSink>(path);
  if (!file_->Error().empty())
    error_ = "cannot write the WAV file '" + path + "': " + file_->Error();
}

WavRenderer::~WavRenderer() = default;

void WavRenderer::OnChipEvent(const ChipEvent& event) {
  if (!Ok() || finished_) return;
  const std::int64_t due = renderer_->CycleAt(event.timeNs);
  while (renderer_->Cycle() < due) {
    renderer_->RunTo(std::min(due, renderer_->Cycle() + kPieceCycles), *file_);
  }
  renderer_->Apply(event);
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
  // Exactly as many samples as the time span holds: the resampler's tail beyond it is cut off.
  const std::int64_t seconds = endNs / 1'000'000'000;
  const std::int64_t rest = endNs % 1'000'000'000;
  file_->Limit(std::max<std::int64_t>(
      0, seconds * ChipRenderer::kOutputRate + rest * ChipRenderer::kOutputRate / 1'000'000'000));
  renderer_->Drain(*file_);
  file_->PadToLimit();
  file_->Close();
  if (!file_->Error().empty())
    error_ = "writing the WAV file '" + path_ + "' failed: " + file_->Error();
  return Ok();
}

}  // namespace sidpanel
