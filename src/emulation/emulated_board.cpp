// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulation/emulated_board.h"

#include <optional>

#include "emulation/board_reports.h"
#include "emulation/emulated_port.h"
#include "emulation/live_sound.h"
#include "emulation/wav_renderer.h"

namespace sidpanel {

// Fans the decoder's chip events out to the WAV renderer and the live sound.
class EmulatedBoard::Router final : public ChipEventSink {
 public:
  Router(Clock& clock, const EmulationOptions& options, ErrorSink& errors)
      : clock_(clock), reports_(errors), port_(clock, *this) {
    BoardSound sound;
    if (!options.wavPath.empty()) {
      wav_ =
          std::make_unique<WavRenderer>(options.chip, options.standard, options.wavPath,
                                        options.renderFromNs, options.wavName, options.outputStage);
      sound.wav = wav_->Ok();
      if (!sound.wav) reports_.WavCannotStart(wav_->Error());
    }
    if (options.liveAudio) live_ = LiveSound::Start(clock, options, errors);
    if (live_) sound.card = live_->Name();
    port_.SetTexts(BoardCapability(sound), BoardDescription(options, sound));
  }

  void OnChipEvent(const ChipEvent& event) override {
    if (wav_) {
      wav_->OnChipEvent(event);
      if (!wav_->Ok()) reports_.WavFailed(wav_->Error());
    }
    if (live_) {
      if (!live_->Push(event, clock_.NowNs())) reports_.QueueFull();
      Poll();
    }
  }

  bool Finish(std::int64_t endNs) {
    if (!wav_) return true;
    const bool ok = wav_->Finish(endNs);
    if (!wav_->Ok()) reports_.WavFailed(wav_->Error());
    return ok;
  }

  PortIo& Port() { return port_; }

  std::vector<Message> Poll() {
    if (!live_) return {};
    std::vector<Message> notices = live_->TakeNotices();
    for (const Message& notice : notices) reports_.AudioNotice(notice);
    return notices;
  }

  bool SetRecorder(Recorder* recorder) {
    if (!live_) return false;
    live_->SetRecorder(recorder);
    return true;
  }

  int NoticeFd() const { return live_ ? live_->NoticeFd() : -1; }

  std::optional<LiveStatus> Status() const {
    if (!live_) return std::nullopt;
    return live_->Status();
  }

 private:
  Clock& clock_;
  BoardReports reports_;
  EmulatedPort port_;
  std::unique_ptr<WavRenderer> wav_;
  std::unique_ptr<LiveSound> live_;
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

std::vector<Message> EmulatedBoard::Poll() {
  return router_->Poll();
}

bool EmulatedBoard::SetRecorder(Recorder* recorder) {
  return router_->SetRecorder(recorder);
}

int EmulatedBoard::NoticeFd() const {
  return router_->NoticeFd();
}

std::optional<LiveStatus> EmulatedBoard::Live() const {
  return router_->Status();
}

}  // namespace sidpanel
