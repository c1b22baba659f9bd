#include "emulation/live_engine.h"

#include <algorithm>
#include <cmath>

namespace sidpanel {

namespace {
constexpr double kNsPerSample = 1e9 / ChipRenderer::kOutputRate;
// Cycles clocked between looks at the queue when no event is due sooner.
constexpr std::int64_t kChunkCycles = 512;
// Silence run through chip and resampler before the stream starts: the resampler's buffers reach
// their working size here, not in the callback.
constexpr std::int64_t kWarmupNs = 50'000'000;
// The timeline stays put while the callbacks come within this of where it expects them: the
// scheduler's jitter never moves it, so notes keep their spacing to the sample.
constexpr double kDeadBandNs = 1'000'000.0;
// Beyond the dead band (a sound card clock drifting from the system's, the first callbacks of a
// stream coming in a burst) the excess is followed with this weight per callback.
constexpr double kFollowWeight = 1.0 / 64.0;
// Farther off than this the stream has stalled (an underrun, a suspended machine): start afresh.
constexpr double kResyncNs = 20'000'000.0;
}  // namespace

void LiveEngine::SampleRing::Consume(const float* samples, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (size_ == kCapacity) {
      // Never happens: Produce stops long before. Keep the newest samples if it ever does.
      read_ = (read_ + 1) & (kCapacity - 1);
      --size_;
    }
    samples_[(read_ + size_) & (kCapacity - 1)] = samples[i];
    ++size_;
  }
  produced_ += static_cast<std::int64_t>(count);
}

float LiveEngine::SampleRing::PopOne() {
  const float sample = samples_[read_];
  read_ = (read_ + 1) & (kCapacity - 1);
  --size_;
  return sample;
}

LiveEngine::LiveEngine(EmulationOptions::Chip chip, EmulationOptions::Standard standard,
                       std::int64_t latencyNs)
    : renderer_(chip, standard), latencyNs_(latencyNs) {
  renderer_.RunTo(renderer_.CycleAt(kWarmupNs), ring_);
  ring_.Clear();
}

bool LiveEngine::Push(const ChipEvent& event) {
  if (queue_.TryPush(Record{event.timeNs, event.type, event.reg, event.value})) return true;
  dropped_.fetch_add(1, std::memory_order_relaxed);
  return false;
}

void LiveEngine::FollowClock(std::int64_t nowNs) {
  const double frontDueNs = originNs_ + static_cast<double>(ring_.FrontIndex()) * kNsPerSample;
  const double error = static_cast<double>(nowNs) - frontDueNs;
  if (!anchored_ || std::fabs(error) > kResyncNs) {
    if (anchored_) resyncs_.fetch_add(1, std::memory_order_relaxed);
    originNs_ += error;
    anchored_ = true;
  } else if (error > kDeadBandNs) {
    originNs_ += (error - kDeadBandNs) * kFollowWeight;
  } else if (error < -kDeadBandNs) {
    originNs_ += (error + kDeadBandNs) * kFollowWeight;
  }
}

std::int64_t LiveEngine::DueCycle(std::int64_t stampNs) const {
  const double sinceOriginNs = static_cast<double>(stampNs + latencyNs_) - originNs_;
  return static_cast<std::int64_t>(
      std::floor(sinceOriginNs * static_cast<double>(renderer_.ClockHz()) / 1e9));
}

void LiveEngine::Produce(std::size_t frames) {
  while (ring_.Size() < frames) {
    std::int64_t target = renderer_.Cycle() + kChunkCycles;
    while (const Record* record = queue_.Front()) {
      const std::int64_t due = DueCycle(record->timeNs);
      if (due > renderer_.Cycle()) {
        target = std::min(target, due);
        break;
      }
      ChipEvent event;
      event.type = record->type;
      event.reg = record->reg;
      event.value = record->value;
      event.timeNs = record->timeNs;
      renderer_.Apply(event);
      queue_.Pop();
      applied_.fetch_add(1, std::memory_order_relaxed);
    }
    renderer_.RunTo(target, ring_);
  }
}

void LiveEngine::Fill(float* out, std::size_t frames, int channels, std::int64_t nowNs) {
  FollowClock(nowNs);
  while (frames > 0) {
    const std::size_t piece = std::min(frames, kMaxPiece);
    Produce(piece);
    for (std::size_t i = 0; i < piece; ++i) {
      const float sample = ring_.PopOne();
      for (int c = 0; c < channels; ++c) *out++ = sample;
    }
    frames -= piece;
  }
}

}  // namespace sidpanel
