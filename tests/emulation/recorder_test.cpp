// SPDX-License-Identifier: GPL-2.0-or-later
// Recording the live sound: the file holds exactly the samples the sound card got, taken off the
// audio callback; a sink that fails (a full disk) ends the recording and keeps what was written.

#include "emulation/recorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "emulation/audio_backend.h"
#include "emulation/live_sound.h"
#include "fakes.h"
#include "signal_analysis.h"

namespace sidpanel {
namespace {

namespace fs = std::filesystem;
constexpr std::int64_t kMs = 1'000'000;

// A sound card the test plays: each period's first channel is kept, as the listener heard it.
class CardAudio final : public AudioBackend {
 public:
  Failure Open(const AudioRequest&, AudioRenderer& renderer, AudioStreamInfo& info) override {
    renderer_ = &renderer;
    info = {"Fake", "card", 128, 2, 48000, 256};
    return {};
  }
  Failure Start() override { return {}; }
  void Close() override { renderer_ = nullptr; }
  Failure Failed() override { return {}; }
  std::vector<Message> TakeWarnings() override { return {}; }
  void Play(int periods, std::vector<float>& heard) {
    float buffer[128 * 2];
    for (int p = 0; p < periods; ++p) {
      renderer_->Render(buffer, 128, 2, false);
      for (int i = 0; i < 128; ++i) heard.push_back(buffer[2 * i]);
    }
  }

 private:
  AudioRenderer* renderer_ = nullptr;
};

// Accepts `room` samples into the real file, then fails as a full disk does.
class FillingSink final : public RecordingSink {
 public:
  FillingSink(std::unique_ptr<RecordingSink> file, std::size_t room)
      : file_(std::move(file)), room_(room) {}
  Failure Write(const float* samples, std::size_t count) override {
    if (count > room_) return "No space left on device";
    room_ -= count;
    return file_->Write(samples, count);
  }
  Failure Close() override { return file_->Close(); }

 private:
  std::unique_ptr<RecordingSink> file_;
  std::size_t room_;
};

bool WaitFor(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testing::FreshTestDir("sidpanel-recorder");
    auto backend = std::make_unique<CardAudio>();
    card = backend.get();
    live = LiveSound::Start(clock, EmulationOptions{}, errors, std::move(backend), false);
    ASSERT_NE(live, nullptr);
    // A sawtooth at full level: something to hear.
    for (const auto& [reg, value] : std::vector<std::pair<int, int>>{
             {0, 0x00}, {1, 0x20}, {5, 0x00}, {6, 0xF0}, {24, 0x0F}, {4, 0x21}}) {
      ChipEvent e;
      e.reg = static_cast<std::uint8_t>(reg);
      e.value = static_cast<std::uint8_t>(value);
      e.timeNs = clock.NowNs() - 100 * kMs;
      live->Push(e, clock.NowNs());
    }
    live->SetRecorder(&recorder);
  }
  void TearDown() override {
    live->SetRecorder(nullptr);
    live.reset();
    fs::remove_all(dir);
  }
  fs::path dir;
  SteadyClock clock;
  testing::CollectingErrors errors;
  CardAudio* card = nullptr;
  std::unique_ptr<LiveSound> live;
  Recorder recorder;
};

TEST_F(RecorderTest, TheFileHoldsWhatTheSoundCardGotAndNothingBeforeOrAfter) {
  std::vector<float> before, heard, after;
  card->Play(40, before);
  Message error;
  const fs::path file = dir / "take.wav";
  ASSERT_TRUE(recorder.Start(OpenRecordingFile(file, 48000, RecordingFormat::Wav, error))) << error;
  EXPECT_FALSE(
      recorder.Start(OpenRecordingFile(dir / "second.wav", 48000, RecordingFormat::Wav, error)))
      << "one recording at a time";
  card->Play(400, heard);
  const RecordingStatus end = recorder.Stop();
  card->Play(40, after);
  EXPECT_EQ(end.error, "");
  EXPECT_EQ(end.frames, heard.size());
  EXPECT_EQ(end.dropped, 0u);
  float peak = 0;
  for (float s : heard) peak = std::max(peak, std::fabs(s));
  EXPECT_FLOAT_EQ(end.peak, peak);
  ASSERT_GT(peak, 0.05f) << "the sawtooth sounds";

  const std::vector<float> x = testing::ReadWav(file.string());
  ASSERT_EQ(x.size(), heard.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    ASSERT_NEAR(x[i], heard[i], 1.0 / 32768 + 1e-6) << "sample " << i;
  }
  // A recording never replaces a file.
  EXPECT_EQ(OpenRecordingFile(file, 48000, RecordingFormat::Flac, error), nullptr);
  EXPECT_NE(error.Text().find("take.wav"), std::string::npos);
  // FLAC too.
  ASSERT_TRUE(
      recorder.Start(OpenRecordingFile(dir / "take.flac", 48000, RecordingFormat::Flac, error)));
  card->Play(100, heard);
  EXPECT_EQ(recorder.Stop().frames, 100u * 128);
  EXPECT_EQ(testing::ReadWav((dir / "take.flac").string()).size(), 100u * 128);
}

TEST_F(RecorderTest, AFullDiskEndsTheRecordingAndKeepsWhatWasWritten) {
  Message error;
  const fs::path file = dir / "full.wav";
  auto sink = std::make_unique<FillingSink>(
      OpenRecordingFile(file, 48000, RecordingFormat::Wav, error), 256 * 20);
  ASSERT_TRUE(recorder.Start(std::move(sink)));
  std::vector<float> heard;
  // The sound goes on, period by period, while the writer fails behind it.
  ASSERT_TRUE(WaitFor([&] {
    card->Play(4, heard);
    return recorder.Failed();
  }));
  const RecordingStatus failed = recorder.Status();
  EXPECT_FALSE(failed.active);
  EXPECT_EQ(failed.error, "No space left on device");
  EXPECT_EQ(failed.frames, 256u * 20);
  // The sound card still gets its periods; the tap takes nothing more.
  card->Play(50, heard);
  const RecordingStatus end = recorder.Stop();
  EXPECT_EQ(end.frames, 256u * 20);
  const std::vector<float> x = testing::ReadWav(file.string());
  ASSERT_EQ(x.size(), 256u * 20) << "what was written stays, in a whole file";
  for (std::size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(x[i], heard[i], 1.0 / 32768 + 1e-6);
}

}  // namespace
}  // namespace sidpanel
