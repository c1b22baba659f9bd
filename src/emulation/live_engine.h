// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Live play: chip events cross from the panel's thread to the audio thread in a lock-free queue of
// stamped records, and the audio callback applies each at its stamp plus one latency. The panel
// thread's jitter (a late tick, a slow handler) therefore never reaches the rhythm: what is heard
// keeps the spacing of the stamps, only shifted by the latency.
//
// The latency follows what it must cover: how far the callback clocks the chip ahead of the sound
// card (one period and the band-limiting's look-ahead, measured on the audio thread) plus how late
// the panel's writes reach the queue after their stamp (the latest of the last few seconds and half
// as much again, up to 20 ms, measured as they come). It rises at once when either grows and sinks
// only after both have stayed lower for a few seconds (a second while no write comes late), so a
// steady rhythm keeps one constant shift, and a load that has gone leaves no long latency behind
// it (down within 10 s). The
// guess it starts with is replaced as soon as the first callbacks have been measured: the first
// edits after start-up are heard as soon as later ones.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "chiplink/chip_events.h"
#include "emulation/chip_renderer.h"
#include "emulation/emulation_options.h"
#include "emulation/stamped_writes.h"

namespace sidpanel {

class LiveEngine {
 public:
  // Room for every event of a long burst (an "Init", a whole sequence step, thousands of writes)
  // while the events wait for their stamp plus the latency.
  static constexpr std::size_t kQueueCapacity = 16384;
  // The most frames Fill takes in one piece (any callback size works).
  static constexpr std::size_t kMaxPiece = 2048;

  // How the latency is kept: following what is measured, starting from the given value, or held
  // at the given value (a musician's choice, or a test's). A held latency still rises when the
  // chip's own lead over the sound card would not fit in it: below that every write is late.
  enum class Latency { Adaptive, Held };

  // Thread: the panel's thread, before the audio thread starts. Warms the chip and the
  // band-limiting up, so that the callback never finds them allocating. Throws std::runtime_error
  // like ChipRenderer.
  LiveEngine(EmulationOptions::Chip chip, EmulationOptions::Standard standard,
             std::int64_t latencyNs, Latency rule = Latency::Adaptive,
             EmulationOptions::OutputStage stage = EmulationOptions::OutputStage::Clean);

  // Thread: the panel's thread (the single producer). False when the queue is full: the event is
  // not queued and counted, and the chip is out of step until the queue has room again and the
  // consumer has taken in the full register state (which the producer keeps for that).
  bool Push(const ChipEvent& event);
  // The same, with the clock time at which the event is pushed: its lateness after its stamp
  // counts towards the latency, which then adapts.
  bool Push(const ChipEvent& event, std::int64_t pushedAtNs);

  // Thread: the audio thread (the single consumer). Writes `frames` samples, each into `channels`
  // interleaved channels. `nowNs` is the clock time at which the callback runs (or its period
  // began); the engine ignores its jitter, follows a drift slowly and jumps only after a stall.
  void Fill(float* out, std::size_t frames, int channels, std::int64_t nowNs);

  // Thread: any.
  std::int64_t LatencyNs() const { return latencyNs_.load(std::memory_order_relaxed); }
  std::uint64_t Applied() const { return applied_.load(std::memory_order_relaxed); }
  std::uint64_t Dropped() const { return writes_.Dropped(); }
  std::uint64_t Resyncs() const { return resyncs_.load(std::memory_order_relaxed); }
  // Events that reached the chip later than their stamp plus the latency (applied at once), once
  // the stream has run its first 64 callbacks.
  std::uint64_t Late() const { return late_.load(std::memory_order_relaxed); }
  // The time the sound card went without our sound since the stream ran steadily: the wall time
  // the callbacks took beyond the sound they asked for (periods the audio system filled with
  // silence because a callback came too late, on a busy machine or with a chip too slow to keep
  // up). Those periods are dropped, never played late: the timeline moves past them. A drift
  // within a sound card's clock's tolerance does not count.
  std::int64_t LostNs() const { return lostNs_.load(std::memory_order_relaxed); }
  // Whether writes were refused and the chip does not yet hold the full state again.
  bool OutOfStep() const { return writes_.OutOfStep(); }
  // How often the full register state was sent after the chip had fallen out of step.
  std::uint64_t StateResends() const { return writes_.Resends(); }
  // How far the callback clocked the chip ahead of the sound card, at most, lately.
  std::int64_t ChipAheadNs() const { return aheadPublishedNs_.load(std::memory_order_relaxed); }
  // Thread: the panel's thread. The latest a write came after its stamp in the last seconds (0
  // when none came late).
  std::int64_t WriteLatenessMaxNs() const { return latenessMaxNs_; }

  // Thread: the audio thread, or any thread once it has stopped (tests).
  const ChipRenderer& Chip() const { return renderer_; }

 private:
  // A fixed ring of samples that the band-limiting produced ahead of the sound card.
  class SampleRing final : public SampleSink {
   public:
    void Consume(const float* samples, std::size_t count) override;
    std::size_t Size() const { return size_; }
    // The number, counted from the band-limiting's first sample, of the sample that PopOne returns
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
  std::int64_t DueCycle(std::int64_t dueNs) const;
  void Produce(std::size_t frames);
  void NoteAhead(std::int64_t nowNs);
  void CountLost(std::int64_t nowNs);
  void Adapt(std::int64_t nowNs);

  ChipRenderer renderer_;
  // Each event due at its stamp plus the latency at the time of the push.
  StampedWrites<kQueueCapacity, Overflow::Resend> writes_;
  SampleRing ring_;
  std::atomic<std::int64_t> latencyNs_;

  // Producer side of the latency's adaptation: the latest write of each of the last seconds.
  struct LatenessSecond {
    std::int64_t second = -1;
    std::int64_t maxNs = 0;
  };
  static constexpr int kLatenessSeconds = 4;
  LatenessSecond lateness_[kLatenessSeconds] = {};
  std::uint64_t pushes_ = 0;
  std::int64_t latenessMaxNs_ = 0;
  std::int64_t lowerSinceNs_ = -1;
  std::int64_t floorNs_ = 0;
  std::int64_t lastAdaptNs_ = 0;
  std::int64_t lastPushNs_ = -1;  // the push before the one being looked at (-1: none yet)
  Latency rule_;
  std::int64_t heldNs_;
  bool adaptedOnce_ = false;  // the starting latency has been replaced by a measured one

  // Audio side: the chip's lead over the sound card, the most in this and the last window.
  std::int64_t aheadWindowMaxNs_ = 0;
  std::int64_t aheadLastWindowMaxNs_ = 0;
  int aheadWindowCallbacks_ = 0;
  std::atomic<std::int64_t> aheadPublishedNs_{0};
  std::atomic<std::uint64_t> callbacks_{0};

  // Audio thread only: the clock time at which output sample 0 is due at the sound card, so that
  // sample n is due at originNs_ + n / 48000 s; an event stamped s is heard at s + latency.
  bool anchored_ = false;
  double originNs_ = 0;
  double lastErrorNs_ = 0;
  std::int64_t jumpSinceNs_ = -1;  // the first callback of a jump not yet believed

  // Audio thread only: the account of lost time, from the first steady callback.
  std::int64_t lostFromNs_ = -1;    // the clock time it starts at
  std::int64_t lostFromIndex_ = 0;  // the samples handed out by then
  std::int64_t lostToldNs_ = 0;     // what of the loss was published
  std::int64_t lastCallbackNs_ = 0;
  std::int64_t lastHanded_ = 0;
  std::int64_t pausesNs_ = 0;  // pauses between callbacks beyond their sound, in all
  std::atomic<std::int64_t> lostNs_{0};

  std::atomic<std::uint64_t> applied_{0};
  std::atomic<std::uint64_t> resyncs_{0};
  std::atomic<std::uint64_t> late_{0};
};

}  // namespace sidpanel
