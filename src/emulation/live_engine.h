#pragma once
// Live play: chip events cross from the panel's thread to the audio thread in a lock-free queue of
// stamped records, and the audio callback applies each at its stamp plus one fixed latency. The
// panel thread's jitter (a late tick, a slow handler) therefore never reaches the rhythm: what is
// heard keeps the spacing of the stamps, only shifted by the latency.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "chiplink/chip_events.h"
#include "emulation/chip_renderer.h"
#include "emulation/emulation_options.h"
#include "emulation/spsc_queue.h"

namespace sidpanel {

class LiveEngine {
 public:
  // Room for every event of a long burst (an "Init", a whole sequence step, thousands of writes)
  // while the events wait for their stamp plus the latency.
  static constexpr std::size_t kQueueCapacity = 16384;
  // The most frames Fill takes in one piece (any callback size works).
  static constexpr std::size_t kMaxPiece = 2048;

  // Thread: the panel's thread, before the audio thread starts. Warms the chip and the resampler
  // up, so that the callback never finds them allocating. Throws std::runtime_error like
  // ChipRenderer.
  LiveEngine(EmulationOptions::Chip chip, EmulationOptions::Standard standard,
             std::int64_t latencyNs);

  // Thread: the panel's thread (the single producer). False when the queue is full: the event is
  // dropped and counted.
  bool Push(const ChipEvent& event);

  // Thread: the audio thread (the single consumer). Writes `frames` samples, each into `channels`
  // interleaved channels. `nowNs` is the clock time at which the callback runs; the engine ignores
  // its jitter, follows a drift slowly and jumps only after a stall.
  void Fill(float* out, std::size_t frames, int channels, std::int64_t nowNs);

  // Thread: any.
  std::int64_t LatencyNs() const { return latencyNs_; }
  std::uint64_t Applied() const { return applied_.load(std::memory_order_relaxed); }
  std::uint64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }
  std::uint64_t Resyncs() const { return resyncs_.load(std::memory_order_relaxed); }

  // Thread: the audio thread, or any thread once it has stopped (tests).
  const ChipRenderer& Chip() const { return renderer_; }

 private:
  struct Record {
    std::int64_t timeNs;
    ChipEvent::Type type;
    std::uint8_t reg;
    std::uint8_t value;
  };

  // A fixed ring of samples that the resampler produced ahead of the sound card.
  class SampleRing final : public SampleSink {
   public:
    void Consume(const float* samples, std::size_t count) override;
    std::size_t Size() const { return size_; }
    // The number, counted from the resampler's first sample, of the sample that PopOne returns
    // next.
    std::int64_t FrontIndex() const { return produced_ - static_cast<std::int64_t>(size_); }
    float PopOne();
    void Clear() { size_ = 0; }

   private:
    static constexpr std::size_t kCapacity = 16384;  // power of two
    float samples_[kCapacity] = {};
    std::size_t read_ = 0;
    std::size_t size_ = 0;
    std::int64_t produced_ = 0;
  };

  void FollowClock(std::int64_t nowNs);
  std::int64_t DueCycle(std::int64_t stampNs) const;
  void Produce(std::size_t frames);

  ChipRenderer renderer_;
  SpscQueue<Record, kQueueCapacity> queue_;
  SampleRing ring_;
  const std::int64_t latencyNs_;

  // Audio thread only: the clock time at which output sample 0 is due at the sound card, so that
  // sample n is due at originNs_ + n / 48000 s; an event stamped s is heard at s + latency.
  bool anchored_ = false;
  double originNs_ = 0;

  std::atomic<std::uint64_t> applied_{0};
  std::atomic<std::uint64_t> dropped_{0};
  std::atomic<std::uint64_t> resyncs_{0};
};

}  // namespace sidpanel
