#include "emulation/live_sound.h"

#include <stdexcept>

#include "emulation/audio_device.h"
#include "emulation/live_engine.h"

namespace sidpanel {

namespace {
// The time an event waits between its stamp and its sound. It must cover how far the audio
// callback clocks the chip beyond the end of the buffer it fills (one callback period, plus at
// most 3.8 ms for the resampler's bursts and our block of cycles), plus the callback coming early
// (up to the 1 ms the timeline tolerates) and the scheduler's delay in pushing; then every event
// is in the queue before the chip reaches its cycle. At 128 frames: 8.7 ms, plus the sound card's
// own buffering.
constexpr std::int64_t kChipAheadNs = 4'000'000;
constexpr std::int64_t kJitterRoomNs = 2'000'000;

std::int64_t LiveLatencyNs(unsigned frames) {
  return static_cast<std::int64_t>(frames) * 1'000'000'000 / ChipRenderer::kOutputRate +
         kChipAheadNs + kJitterRoomNs;
}
}  // namespace

std::unique_ptr<LiveSound> LiveSound::Start(Clock& clock, const EmulationOptions& options,
                                            ErrorSink& errors) {
  auto device = std::make_unique<AudioDevice>();
  std::string error;
  if (!device->Open(error)) {
    errors.Report("emulated board: no sound: " + error + "; the board works on silently");
    return nullptr;
  }
  std::unique_ptr<LiveEngine> engine;
  try {
    engine = std::make_unique<LiveEngine>(options.chip, options.standard,
                                          LiveLatencyNs(device->Frames()));
  } catch (const std::runtime_error& e) {
    errors.Report(std::string("emulated board: no sound: ") + e.what());
    return nullptr;
  }
  if (!device->Start(*engine, clock.NowNs(), error)) {
    errors.Report("emulated board: no sound: " + error + "; the board works on silently");
    return nullptr;
  }
  return std::unique_ptr<LiveSound>(new LiveSound(std::move(device), std::move(engine)));
}

LiveSound::LiveSound(std::unique_ptr<AudioDevice> device, std::unique_ptr<LiveEngine> engine)
    : engine_(std::move(engine)), device_(std::move(device)) {}

LiveSound::~LiveSound() {
  device_.reset();
  engine_.reset();
}

bool LiveSound::Push(const ChipEvent& event) {
  return engine_->Push(event);
}
bool LiveSound::Failed() const {
  return device_->Failed();
}
std::string LiveSound::FailureText() const {
  return device_->FailureText();
}
const std::string& LiveSound::Name() const {
  return device_->Name();
}

}  // namespace sidpanel
