#include "emulation/emulated_board.h"

#include <stdexcept>

#include "emulation/audio_device.h"
#include "emulation/emulated_port.h"
#include "emulation/live_engine.h"
#include "emulation/wav_renderer.h"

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

// Takes the decoder's chip events to the live engine and the WAV renderer, and keeps the reports.
class EmulatedBoard::Router final : public ChipEventSink {
 public:
  Router(Clock& clock, const EmulationOptions& options, ErrorSink& errors)
      : clock_(clock), errors_(errors), port_(clock, *this) {
    std::string audioText = "silent";
    std::string capability = " Emulation (stumm)";
    if (!options.wavPath.empty()) {
      wav_ = std::make_unique<WavRenderer>(options.chip, options.standard, options.wavPath);
      if (wav_->Ok()) {
        audioText = "WAV file " + options.wavPath;
        capability = " Emulation (WAV-Datei)";
      } else {
        errors_.Report("emulated board: " + wav_->Error() + "; no WAV file is rendered");
        wavReported_ = true;
      }
    }
    if (options.liveAudio && StartLive(clock, options)) {
      audioText = device_->Name() + (wav_ && wav_->Ok() ? " and WAV file " + options.wavPath : "");
      capability = " Emulation (Soundkarte)";
    }
    port_.SetTexts(capability, std::string("emulated board at 0x378 (") + ChipName(options.chip) +
                                   ", " + StandardName(options.standard) +
                                   "), audio: " + audioText);
  }

  ~Router() override {
    device_.reset();  // the callback has ended before the engine it feeds goes away
    live_.reset();
  }

  void OnChipEvent(const ChipEvent& event) override {
    if (wav_) {
      wav_->OnChipEvent(event);
      ReportWavTrouble();
    }
    if (live_) {
      if (!live_->Push(event, clock_.NowNs()) && !dropReported_) {
        dropReported_ = true;
        errors_.Report(
            "emulated board: the sound card is not taking chip writes (queue full); the chip "
            "gets the full register state again once it does");
      }
      for (const std::string& notice : device_->TakeNotices())
        errors_.Report("emulated board: " + notice);
    }
  }

  bool Finish(std::int64_t endNs) {
    if (!wav_) return true;
    const bool ok = wav_->Finish(endNs);
    ReportWavTrouble();
    return ok;
  }

  PortIo& Port() { return port_; }

 private:
  bool StartLive(Clock& clock, const EmulationOptions& options) {
    auto device = std::make_unique<AudioDevice>(MakeSystemAudioBackend(), options.audio);
    std::string error;
    if (!device->Open(error)) {
      errors_.Report("emulated board: no sound: " + error + "; the board works on silently");
      return false;
    }
    try {
      live_ = std::make_unique<LiveEngine>(options.chip, options.standard,
                                           LiveLatencyNs(device->Frames()));
    } catch (const std::runtime_error& e) {
      errors_.Report(std::string("emulated board: no sound: ") + e.what());
      return false;
    }
    if (!device->Start(*live_, clock.NowNs(), error)) {
      errors_.Report("emulated board: no sound: " + error + "; the board works on silently");
      live_.reset();
      return false;
    }
    device_ = std::move(device);
    return true;
  }

  void ReportWavTrouble() {
    if (wavReported_ || wav_->Ok()) return;
    wavReported_ = true;
    errors_.Report("emulated board: " + wav_->Error());
  }

  Clock& clock_;
  ErrorSink& errors_;
  EmulatedPort port_;
  std::unique_ptr<WavRenderer> wav_;
  std::unique_ptr<LiveEngine> live_;
  std::unique_ptr<AudioDevice> device_;
  bool wavReported_ = false;
  bool dropReported_ = false;
};

EmulatedBoard::EmulatedBoard(Clock& clock, const EmulationOptions& options, ErrorSink& errors)
    : router_(std::make_unique<Router>(clock, options, errors)) {}

EmulatedBoard::~EmulatedBoard() = default;

PortIo& EmulatedBoard::Port() {
  return router_->Port();
}

bool EmulatedBoard::Finish(std::int64_t endNs) {
  return router_->Finish(endNs);
}

}  // namespace sidpanel
