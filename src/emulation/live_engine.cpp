// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulation/live_engine.h"

#include <algorithm>
#include <cmath>

#include "chiplink/chip_registers.h"

namespace sidpanel {

namespace {
constexpr double kNsPerSample = 1e9 / kOutputRateHz;
// Cycles clocked between looks at the queue when no event is due sooner; also how far the chip
// may overshoot the sample a callback waits for, which is lead the latency must cover.
constexpr std::int64_t kChunkCycles = 32;
// Silence run through chip and band-limiting before the stream starts, so the first callback
// finds both in their working state.
constexpr std::int64_t kWarmupNs = 50'000'000;
// The timeline stays put while the callbacks come within this of where it expects them: the
// scheduler's jitter never moves it, so notes keep their spacing to the sample.
constexpr double kDeadBandNs = 1'000'000.0;
// Beyond the dead band (a sound card clock drifting from the system's, the first callbacks of a
// stream coming in a burst) the excess is followed with this weight per callback.
constexpr double kFollowWeight = 1.0 / 64.0;
// Farther off than this the stream has stalled (an underrun, a suspended machine): start afresh.
constexpr double kResyncNs = 20'000'000.0;
// A change of the callbacks' error by more than this from one callback to the next is a jump.
constexpr double kSuddenNs = 500'000.0;
// A jump is believed only when the callbacks stay off for this long: a server that ran one cycle
// late and then catches up with the next ones back to back (JACK's timed drivers do) has lost no
// sound, and moving the timeline would move the notes after it.
constexpr std::int64_t kConfirmJumpNs = 5'000'000;
// An event applied more than this after its due cycle counts as late (a sample and a bit).
constexpr std::int64_t kLateCycles = 32;
// Callbacks per window of the chip's lead (1.4 s at 64 frames): the rarer long ones
// (a callback that came late and had more to make) must be in it. The larger of this and the last
// window counts, so a lead that has shrunk is believed after two windows at most.
constexpr int kAheadWindowCallbacks = 1024;
// Above the measured needs: a push up to kOnTimeNs after its stamp (not counted as late), and a
// callback that comes a little earlier than any of the lead's windows saw.
constexpr std::int64_t kLatencyMarginNs = 200'000;
// A rise goes this far beyond the need: each change of the latency moves the notes after it
// against those before, so needs that creep up by a few samples must not each move them.
constexpr std::int64_t kRiseRoomNs = 100'000;
// The latency sinks only when it could be this much lower, and only after this long; after the
// shorter time while no write has come late lately.
constexpr std::int64_t kLowerStepNs = 250'000;
constexpr std::int64_t kLowerAfterNs = 4'000'000'000;
constexpr std::int64_t kLowerAfterOnTimeNs = 1'000'000'000;
// The latency is looked at every this many pushes, and at a push this long after the last look.
constexpr std::uint64_t kAdaptEveryPushes = 64;
constexpr std::int64_t kAdaptEveryNs = 50'000'000;
// Callbacks measured before the starting latency gives way to the measured one (85 ms at 64
// frames): the stream's first callbacks, which may come in a burst, are among them.
constexpr std::uint64_t kFirstMeasureCallbacks = 64;
// A write pushed within this of its stamp is on time; later ones make up the lateness measured.
constexpr std::int64_t kOnTimeNs = 50'000;
// The most lateness the latency grows to cover.
constexpr std::int64_t kLatenessCapNs = 20'000'000;
// Lateness is remembered for a few seconds (as many as the producer keeps), so that a machine
// under load keeps one latency rather than sinking and rising again with every few late ticks,
// and one whose load has ended gets its short latency back soon after: the lead's two windows or
// these seconds, whichever is longer, and then the wait before sinking, stay within 10 s.
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
// The wall time the callbacks may run ahead of the sound they asked for before it counts as lost:
// the scheduler's jitter and a server's bursts stay below it, a period filled with silence adds to
// it for good. And the drift of a sound card's clock against the system's that never counts
// (200 ppm, well beyond a crystal's).
constexpr std::int64_t kLostToleranceNs = 5'000'000;
constexpr double kDriftTolerance = 200e-6;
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
                       std::int64_t latencyNs, Latency rule, EmulationOptions::OutputStage stage)
    : renderer_(chip, standard, stage),
      latencyNs_(latencyNs),
      floorNs_(latencyNs),
      rule_(rule),
      heldNs_(latencyNs) {
  renderer_.RunTo(renderer_.CycleAt(kWarmupNs), ring_);
  ring_.Clear();
}

bool LiveEngine::Push(const ChipEvent& event) {
  // The latency is fixed into the record: one that changes later moves no event already queued.
  return writes_.Push(event, event.timeNs + latencyNs_.load(std::memory_order_relaxed));
}

bool LiveEngine::Push(const ChipEvent& event, std::int64_t pushedAtNs) {
  // Writes pushed as they are made (a user's, stamped now) say nothing about lateness and would
  // drown the few that come late (a tick's, after its handler waited): only those count.
  const std::int64_t lateness = pushedAtNs - event.timeNs;
  bool newMaximum = false;
  if (lateness > kOnTimeNs) {
    const std::int64_t second = pushedAtNs / kNsPerSecond;
    LatenessSecond& slot =
        lateness_[((second % kLatenessSeconds) + kLatenessSeconds) % kLatenessSeconds];
    if (slot.second != second) slot = {second, 0};
    slot.maxNs = std::max(slot.maxNs, lateness);
    newMaximum = lateness > latenessMaxNs_;
  }
  if (++pushes_ % kAdaptEveryPushes == 0 || pushedAtNs - lastAdaptNs_ >= kAdaptEveryNs ||
      newMaximum)
    Adapt(pushedAtNs);
  lastPushNs_ = pushedAtNs;
  return Push(event);
}

void LiveEngine::Adapt(std::int64_t nowNs) {
  lastAdaptNs_ = nowNs;
  const std::int64_t second = nowNs / kNsPerSecond;
  latenessMaxNs_ = 0;
  for (const LatenessSecond& slot : lateness_) {
    if (slot.second >= 0 && second - slot.second < kLatenessSeconds)
      latenessMaxNs_ = std::max(latenessMaxNs_, slot.maxNs);
  }
  // Not enough callbacks measured yet: keep the starting latency.
  if (callbacks_.load(std::memory_order_acquire) < kFirstMeasureCallbacks) return;
  const std::int64_t ahead = aheadPublishedNs_.load(std::memory_order_relaxed);
  if (rule_ == Latency::Held) {
    latencyNs_.store(std::max(heldNs_, ahead + kLatencyMarginNs), std::memory_order_relaxed);
    return;
  }
  const std::int64_t current = latencyNs_.load(std::memory_order_relaxed);
  const std::int64_t lateness = std::min(latenessMaxNs_, kLatenessCapNs);
  // The least that keeps every write of the last seconds on time (not just 99 of 100: each one
  // missed is a note off the grid), up to a stall's worth: beyond that a write is simply late.
  const std::int64_t needed = ahead + lateness + kLatencyMarginNs;
  // Where the latency goes when it moves: half as much lateness again and some room, so that the
  // next late write under the same load still fits. It moves only when a write came near to not
  // fitting, not whenever the lateness grows: every move shifts the notes after it.
  const std::int64_t target = std::min(ahead + lateness + lateness / 2, ahead + kLatenessCapNs) +
                              kLatencyMarginNs + kRiseRoomNs;
  if (!adaptedOnce_) {
    // The starting value was a guess made before anything was measured: no rhythm has been
    // played on a measured latency yet, so it goes either way at once.
    adaptedOnce_ = true;
    latencyNs_.store(target, std::memory_order_relaxed);
    lowerSinceNs_ = -1;
  } else if (needed > current) {
    latencyNs_.store(target, std::memory_order_relaxed);
    lowerSinceNs_ = -1;
  } else if (target < current - kLowerStepNs) {
    if (lowerSinceNs_ < 0) {
      lowerSinceNs_ = nowNs;
      floorNs_ = target;
    }
    floorNs_ = std::max(floorNs_, target);
    // With no write late in the last seconds nothing under load needs the latency held: what
    // sank was the chip's lead (a server whose cycles moved), and every edit waits for it.
    const std::int64_t after = latenessMaxNs_ > 0 ? kLowerAfterNs : kLowerAfterOnTimeNs;
    // After a pause in the writes at least that long the latency need not wait through the wait
    // once more from this write on: every write before the pause has been heard, so no rhythm
    // is playing that a move could shift, and what was measured in the pause stands (the lead's
    // windows and the lateness of the last seconds). Otherwise the first edits after a pause
    // would all wait for the latency an earlier load left behind.
    const bool afterPause = lastPushNs_ >= 0 && nowNs - lastPushNs_ >= after;
    if (afterPause || nowNs - lowerSinceNs_ >= after) {
      latencyNs_.store(floorNs_, std::memory_order_relaxed);
      lowerSinceNs_ = -1;
    }
  } else {
    lowerSinceNs_ = -1;
  }
}

void LiveEngine::FollowClock(std::int64_t nowNs) {
  const double frontDueNs = originNs_ + static_cast<double>(ring_.FrontIndex()) * kNsPerSample;
  const double error = static_cast<double>(nowNs) - frontDueNs;
  // A callback off by more than the dead band all at once (not by a drift creeping past it) comes
  // after periods the sound card lost (an underrun), or from a server that ran a cycle late and
  // catches up. Once the callbacks have stayed off for a few milliseconds it is the first: the
  // timeline moves by that much at once, so the notes after it keep their spacing, rather than
  // sliding into place over many callbacks. Callbacks that catch up before that move nothing.
  const bool off = std::fabs(error) > kDeadBandNs;
  const bool sudden = off && std::fabs(error - lastErrorNs_) > kSuddenNs;
  if (anchored_ && std::fabs(error) <= kResyncNs && (sudden || jumpSinceNs_ >= 0)) {
    if (!off) {
      jumpSinceNs_ = -1;  // caught up: nothing was lost
      lastErrorNs_ = error;
      return;
    }
    if (jumpSinceNs_ < 0) jumpSinceNs_ = nowNs;
    if (nowNs - jumpSinceNs_ < kConfirmJumpNs) return;  // wait and see; the timeline stays
  }
  if (!anchored_) {
    originNs_ += error;
    anchored_ = true;
    lastErrorNs_ = 0;
    return;
  }
  if (std::fabs(error) > kResyncNs || jumpSinceNs_ >= 0) {
    // The jump is what changed: the offset the callbacks kept before it (a drift followed up to
    // the dead band, the scheduler's usual delay) stays, so an edit is heard as soon after a gap
    // as before it.
    resyncs_.fetch_add(1, std::memory_order_relaxed);
    originNs_ += error - lastErrorNs_;
    jumpSinceNs_ = -1;
    return;
  }
  lastErrorNs_ = error;
  if (error > kDeadBandNs) {
    originNs_ += (error - kDeadBandNs) * kFollowWeight;
  } else if (error < -kDeadBandNs) {
    originNs_ += (error + kDeadBandNs) * kFollowWeight;
  }
}

std::int64_t LiveEngine::DueCycle(std::int64_t dueNs) const {
  const double sinceOriginNs = static_cast<double>(dueNs) - originNs_;
  return static_cast<std::int64_t>(
      std::floor(sinceOriginNs * static_cast<double>(renderer_.ClockHz()) / 1e9));
}

void LiveEngine::Produce(std::size_t frames) {
  const auto cycleOf = [this](std::int64_t dueNs) { return DueCycle(dueNs); };
  const auto onApply = [this](std::int64_t due) {
    // Writes held back while a new stream was still starting (a sound server that pauses it
    // after its first callbacks, as PulseAudio does) had no sound to be late for.
    if (renderer_.Cycle() - due > kLateCycles &&
        callbacks_.load(std::memory_order_relaxed) >= kFirstMeasureCallbacks)
      late_.fetch_add(1, std::memory_order_relaxed);
    applied_.fetch_add(1, std::memory_order_relaxed);
  };
  while (ring_.Size() < frames) {
    std::int64_t target = renderer_.Cycle() + kChunkCycles;
    // Everything due by now; the chip is clocked on to the next one, or a chunk.
    if (const auto next = writes_.ApplyDue(renderer_, renderer_.Cycle(), ring_, cycleOf, onApply))
      target = std::min(target, *next);
    renderer_.RunTo(target, ring_);
  }
}

void LiveEngine::NoteAhead(std::int64_t nowNs) {
  // The chip's time at its current cycle, on the sound card's timeline (the inverse of DueCycle).
  const double chipNs = originNs_ + static_cast<double>(renderer_.Cycle()) * 1e9 /
                                        static_cast<double>(renderer_.ClockHz());
  const std::int64_t ahead = static_cast<std::int64_t>(chipNs - static_cast<double>(nowNs));
  aheadWindowMaxNs_ = std::max(aheadWindowMaxNs_, ahead);
  if (++aheadWindowCallbacks_ >= kAheadWindowCallbacks) {
    aheadLastWindowMaxNs_ = aheadWindowMaxNs_;
    aheadWindowMaxNs_ = 0;
    aheadWindowCallbacks_ = 0;
  }
  aheadPublishedNs_.store(std::max(aheadWindowMaxNs_, aheadLastWindowMaxNs_),
                          std::memory_order_relaxed);
  // Release: a producer that sees the count also sees the lead it was measured with.
  callbacks_.fetch_add(1, std::memory_order_release);
}

void LiveEngine::CountLost(std::int64_t nowNs) {
  // From the first steady callback: a stream's first callbacks come in a burst, or after a pause
  // the server takes to fill its buffer.
  if (callbacks_.load(std::memory_order_relaxed) < kFirstMeasureCallbacks) return;
  const std::int64_t handed = ring_.FrontIndex();
  if (lostFromNs_ < 0) {
    lostFromNs_ = nowNs;
    lostFromIndex_ = handed;
    lastCallbackNs_ = nowNs;
    lastHanded_ = handed;
    return;
  }
  // A sound server that keeps its own time (PulseAudio) plays silence while a callback is late
  // and drops what comes too late: the callbacks catch up, and only the pause between two of them
  // beyond the sound they asked for, and beyond what the server holds, tells of the gap.
  const std::int64_t pause =
      nowNs - lastCallbackNs_ -
      static_cast<std::int64_t>(static_cast<double>(handed - lastHanded_) * kNsPerSample) -
      kLostToleranceNs;
  if (pause > 0) pausesNs_ += pause;
  lastCallbackNs_ = nowNs;
  lastHanded_ = handed;
  // One that plays everything it is given (JACK, a card) goes on later instead: jitter does not
  // add up over the run, silence the sound card played in our place does, and so does a chip too
  // slow to keep up.
  const double wallNs = static_cast<double>(nowNs - lostFromNs_);
  const double soundNs = static_cast<double>(handed - lostFromIndex_) * kNsPerSample;
  const auto behindNs = static_cast<std::int64_t>(wallNs - soundNs - wallNs * kDriftTolerance);
  const std::int64_t lostNs =
      std::max(pausesNs_, behindNs > kLostToleranceNs ? behindNs : std::int64_t{0});
  if (lostNs > lostToldNs_) {
    lostToldNs_ = lostNs;
    lostNs_.store(lostNs, std::memory_order_relaxed);
  }
}

void LiveEngine::Fill(float* out, std::size_t frames, int channels, std::int64_t nowNs) {
  CountLost(nowNs);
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
  NoteAhead(nowNs);
}

}  // namespace sidpanel
