// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulation/emulated_board.h"

#include <optional>
#include <vector>

#include "emulation/board_reports.h"
#include "emulation/emulated_port.h"
#include "emulation/live_sound.h"
#include "emulation/wav_renderer.h"

namespace sidpanel {

// Fans the decoder's chip events out to the WAV renderer and the live sound.
class EmulatedBoard::Router final : public ChipEventSink {
 public:
  // The port is handed this object as its event sink while later members are still unbuilt, so
  // their order matters. `pending_` is true only when both liveAudio and liveLater are set;
  // liveLater alone opens nothing.
  Router(Clock& clock, const EmulationOptions& options, ErrorSink& errors)
      : clock_(clock),
        options_(options),
        errors_(errors),
        reports_(errors),
        port_(clock, *this),
        pending_(options.liveAudio && options.liveLater) {
    if (!options.wavPath.empty()) {
      wav_ =
          std::make_unique<WavRenderer>(options.chip, options.standard, options.wavPath,
                                        options.renderFromNs, options.wavName, options.outputStage);
      // A renderer that could not start is kept, not dropped: `wav_` stays non-null, so events and
      // Finish still reach it.
      sound_.wav = wav_->Ok();
      if (!sound_.wav) reports_.WavCannotStart(wav_->Error());
    }
    if (options.liveAudio && !pending_) live_ = LiveSound::Start(clock, options, errors);
    if (live_) sound_.card = live_->Name();
    sound_.cardLater = pending_;
    port_.SetTexts(BoardCapability(sound_), BoardDescription(options, sound_));
  }

  // Clearing `pending_` before the attempt makes this a one-time step: a failed open is not
  // retried by a later call.
  void StartLive() {
    if (!pending_) return;
    pending_ = false;
    live_ = LiveSound::Start(clock_, options_, errors_);
    sound_.cardLater = false;
    if (live_) sound_.card = live_->Name();
    port_.SetTexts(BoardCapability(sound_), BoardDescription(options_, sound_));
    if (live_) {
      // Read once, after the sound has opened, so the whole backlog is pushed against one present
      // time while each event keeps its own stamp.
      const std::int64_t now = clock_.NowNs();
      for (const ChipEvent& event : early_) {
        if (!live_->Push(event, now)) reports_.QueueFull();
      }
      Poll();
    }
    // Also done when no sound opened: with `pending_` false nothing is added or replayed any more.
    early_.clear();
    early_.shrink_to_fit();
  }

  void OnChipEvent(const ChipEvent& event) override {
    if (wav_) {
      wav_->OnChipEvent(event);
      if (!wav_->Ok()) reports_.WavFailed(wav_->Error());
    }
    // Kept for the sound card that is still to open; start-up writes are few, and a flood before
    // it opens keeps its first part (the chip gets the whole state again with the next sound).
    if (pending_ && early_.size() < kEarlyEvents) early_.push_back(event);
    if (live_) {
      if (!live_->Push(event, clock_.NowNs())) reports_.QueueFull();
      // Poll has already passed the notices to `reports_`, so its return value can be dropped
      // here.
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

  // Nothing is remembered on refusal: a recorder offered before StartLive has opened the sound
  // must be offered again afterwards.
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
  // With 4096 events held, the next one is left out of the replay but still goes to the WAV file.
  static constexpr std::size_t kEarlyEvents = 4096;

  Clock& clock_;
  // A copy, because StartLive reads it long after the constructor has returned.
  EmulationOptions options_;
  ErrorSink& errors_;
  BoardReports reports_;
  EmulatedPort port_;
  BoardSound sound_;
  bool pending_;
  std::vector<ChipEvent> early_;
  std::unique_ptr<WavRenderer> wav_;
  // Declared last and so destroyed first, while the reports and the other members still exist.
  std::unique_ptr<LiveSound> live_;
};

EmulatedBoard::EmulatedBoard(Clock& clock, const EmulationOptions& options, ErrorSink& errors)
    : router_(std::make_unique<Router>(clock, options, errors)) {}

// Defined here because unique_ptr needs the complete Router to delete it, and the header only
// declares that class.
EmulatedBoard::~EmulatedBoard() = default;

void EmulatedBoard::StartLive() {
  router_->StartLive();
}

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
