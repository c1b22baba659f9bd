// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulation/live_sound.h"

#include <cstdio>
#include <stdexcept>

#include "emulation/audio_device.h"
#include "emulation/live_engine.h"

namespace sidpanel {

namespace {
// The latency an engine starts with, before it has measured anything: one callback period, the
// band-limiting's look-ahead and our block of cycles (0.4 ms), the callback coming early (up to
// the 1 ms the timeline tolerates) and room for the scheduler. It then follows what it measures.
constexpr std::int64_t kChipAheadNs = 1'500'000;
constexpr std::int64_t kJitterRoomNs = 2'000'000;

// The cast comes before the multiplication because the product in 32-bit unsigned arithmetic would
// wrap from 5 frames on. At 48000 Hz, 64 frames give 1,333,333 ns, and with the two allowances the
// engine starts at 4,833,333 ns.
std::int64_t StartingLatencyNs(unsigned frames) {
  return static_cast<std::int64_t>(frames) * 1'000'000'000 / kOutputRateHz + kChipAheadNs +
         kJitterRoomNs;
}
}  // namespace

namespace {
// Used for both failures that end without a LiveSound on the device's side, a failed open under
// "auto" and a failed start; %1 takes the reason.
constexpr const char* kSilentBoard =
    TRANSLATABLE("Message", "emulated board: no sound: %1; the board works on silently");

std::string Ms(std::int64_t ns) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", static_cast<double>(ns) / 1e6);
  return text;
}

// The bare number, for a text that writes the unit once after two figures: 4,833,333 ns gives
// "4.8".
std::string Tenths(std::int64_t ns) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(ns) / 1e6);
  return text;
}

// `text` and what else is wrong: ", gaps 2, resending, not real-time", or nothing.
Message WithTroubles(Message text, const LiveStatus& s) {
  // Each trouble wraps the text so far as %1 of the next message, so the order of these tests is
  // the order in which the troubles are read. With none of them the text comes back unchanged.
  if (s.underflows > 0)
    text = Message::Of(TRANSLATABLE("Message", "%1, gaps %2"), text, s.underflows);
  if (s.lostNs > 0) text = Message::Of(TRANSLATABLE("Message", "%1, %2 lost"), text, Ms(s.lostNs));
  if (s.outOfStep) text = Message::Of(TRANSLATABLE("Message", "%1, resending"), text);
  if (!s.realTime) text = Message::Of(TRANSLATABLE("Message", "%1, not real-time"), text);
  return text;
}
}  // namespace

// Waiting is tested first: a waiting device is not playing either, and would otherwise be
// described as lost.
Message DescribeLive(const LiveStatus& s) {
  if (s.waiting)
    return Message::Of(TRANSLATABLE("Message", "Audio: %1 not there yet, waiting for it"),
                       s.device);
  if (!s.playing)
    return Message::Of(TRANSLATABLE("Message", "Audio: %1 lost, trying again"), s.device);
  return WithTroubles(
      Message::Of(TRANSLATABLE("Message", "Audio: %1, %2 frames, %3 + %4 out, late %5"), s.device,
                  s.frames, Ms(s.engineLatencyNs), Ms(s.outputLatencyNs), s.late),
      s);
}

Message DescribeLiveBrief(const LiveStatus& s) {
  if (s.waiting) return Message::Of(TRANSLATABLE("Message", "Audio waiting"));
  if (!s.playing) return Message::Of(TRANSLATABLE("Message", "Audio lost"));
  Message text = Message::Of(TRANSLATABLE("Message", "Audio %1 + %2 ms"), Tenths(s.engineLatencyNs),
                             Tenths(s.outputLatencyNs));
  // Unlike the full description, which gives the count even at 0, the brief one mentions late
  // events only once there are some.
  if (s.late > 0) text = Message::Of(TRANSLATABLE("Message", "%1, late %2"), text, s.late);
  return WithTroubles(text, s);
}

// Opens the device, builds an engine whose starting latency depends on the period found, then
// starts the two together. Returns null, with the reason reported to `errors`, when there will be
// no sound; a device still being waited for gives a working object instead.
std::unique_ptr<LiveSound> LiveSound::Start(Clock& clock, const EmulationOptions& options,
                                            ErrorSink& errors,
                                            std::unique_ptr<AudioBackend> backend, bool watch) {
  if (!backend) backend = MakeSystemAudioBackend();
  auto device = std::make_unique<AudioDevice>(std::move(backend), options.audio, watch);
  // A Failure that holds a message means the open failed; an empty one means success.
  const Failure openFailed = device->Open();
  const bool opened = !openFailed;
  const Message error = openFailed.value_or(Message());
  // "auto" that finds nothing means a machine without sound; a system the user named is one
  // that is expected to come (a sound server not up yet, or restarting).
  const bool wait = !opened && options.audio.api != AudioRequest::Api::Auto;
  if (!opened && !wait) {
    errors.Report(Message::Of(kSilentBoard, error));
    return nullptr;
  }
  std::unique_ptr<LiveEngine> engine;
  try {
    // Until a device answers, its period is taken to be the one asked for.
    const unsigned frames = opened ? device->Frames() : options.audio.frames;
    // A fixed latency above 0 is held, though the engine still raises it when the chip's lead
    // would not fit. Zero or less selects the adaptive rule, and only there does the period count.
    engine =
        options.fixedLatencyNs > 0
            ? std::make_unique<LiveEngine>(options.chip, options.standard, options.fixedLatencyNs,
                                           LiveEngine::Latency::Held, options.outputStage)
            : std::make_unique<LiveEngine>(options.chip, options.standard,
                                           StartingLatencyNs(frames), LiveEngine::Latency::Adaptive,
                                           options.outputStage);
  } catch (const std::runtime_error& e) {
    // The engine's constructor throws when the chip cannot be set up. Waiting for a device would
    // not cure that, so this ends the start even when `wait` is set.
    errors.Report(Message::Of(TRANSLATABLE("Message", "emulated board: no sound: %1"), e.what()));
    return nullptr;
  }
  if (wait) {
    errors.Report(Message::Of(TRANSLATABLE("Message",
                                           "emulated board: no sound yet: %1; waiting for it, "
                                           "trying every second (the board plays silently "
                                           "meanwhile)"),
                              error));
    // The device gets the engine by reference. Moving the unique_ptr into the LiveSound afterwards
    // leaves the engine at the same address, so the reference stays valid.
    device->WaitForDevice(*engine, clock.NowNs());
    return std::unique_ptr<LiveSound>(new LiveSound(std::move(device), std::move(engine)));
  }
  // Only a failed open leads to waiting; a device that opened but does not start ends here, for a
  // named system too.
  if (const Failure failed = device->Start(*engine, clock.NowNs())) {
    errors.Report(Message::Of(kSilentBoard, *failed));
    return nullptr;
  }
  return std::unique_ptr<LiveSound>(new LiveSound(std::move(device), std::move(engine)));
}

LiveSound::LiveSound(std::unique_ptr<AudioDevice> device, std::unique_ptr<LiveEngine> engine)
    : engine_(std::move(engine)), device_(std::move(device)) {}

// The device goes first because its audio callback runs the engine: the engine must outlive the
// last call to Fill.
LiveSound::~LiveSound() {
  device_.reset();
  engine_.reset();
}

// `nowNs` must come from the same clock as the event's stamp, since the engine takes their
// difference as the lateness. False means the queue was full and the event was not queued.
bool LiveSound::Push(const ChipEvent& event, std::int64_t nowNs) {
  return engine_->Push(event, nowNs);
}

std::vector<Message> LiveSound::TakeNotices() {
  std::vector<Message> notices = device_->TakeNotices();
  // Sound the card went without is said when it grows, at most every few seconds: a machine too
  // busy for the audio thread loses a little again and again.
  constexpr std::int64_t kLostSayEveryNs = 5'000'000'000;
  // A running total that never shrinks, so the notice gives the loss since the stream ran
  // steadily, not the growth since the last notice.
  const std::int64_t lost = engine_->LostNs();
  const std::int64_t now = SteadyNowNs();
  if (lost > lostToldNs_ && now - lostToldAtNs_ >= kLostSayEveryNs) {
    notices.push_back(Message::Of(
        device_->RealTime()
            ? TRANSLATABLE("Message",
                           "the sound card went without sound for %1 in all: the audio thread "
                           "came too late (a busy machine); those periods were dropped, the music "
                           "keeps its time")
            : TRANSLATABLE("Message",
                           "the sound card went without sound for %1 in all: the audio thread "
                           "came too late (a busy machine, no real-time scheduling); those "
                           "periods were dropped, the music keeps its time"),
        Ms(lost)));
    // Both marks move only when a notice is made, so growth within the five seconds is put off,
    // not forgotten: with 12 ms told and 30 ms reached 3 s later, the first call after 5 s says 30
    // ms.
    lostToldNs_ = lost;
    lostToldAtNs_ = now;
  }
  return notices;
}

int LiveSound::NoticeFd() const {
  return device_->NoticeFd();
}

// The engine's figures are separate atomics read one after another while the audio thread may be
// running, so they need not belong to the same callback.
LiveStatus LiveSound::Status() const {
  LiveStatus s;
  s.device = device_->Name();
  s.playing = device_->CurrentState() == AudioDevice::State::Playing;
  s.waiting = device_->CurrentState() == AudioDevice::State::Waiting;
  s.frames = device_->Frames();
  s.engineLatencyNs = engine_->LatencyNs();
  s.outputLatencyNs = device_->OutputLatencyNs();
  s.late = engine_->Late();
  s.underflows = device_->Underflows();
  s.lostNs = engine_->LostNs();
  s.reopens = device_->Reopens();
  s.outOfStep = engine_->OutOfStep();
  s.realTime = device_->RealTime();
  return s;
}

Message LiveSound::Name() const {
  return device_->Name();
}

void LiveSound::Supervise(std::int64_t steadyNowNs) {
  device_->Supervise(steadyNowNs);
}

// The pointer is only passed on to the device; LiveSound neither keeps nor frees it.
void LiveSound::SetRecorder(Recorder* recorder) {
  device_->SetRecorder(recorder);
}

}  // namespace sidpanel
