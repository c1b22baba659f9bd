// SPDX-License-Identifier: GPL-2.0-or-later
// The watch over the sound card on its own thread, with a fake audio system whose callbacks come
// from a thread of their own, as a real one's do: the audio thread, the watch and the panel's
// thread meet here (ThreadSanitizer checks them under `make test-tsan`).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "emulation/audio_device.h"
#include "emulation/live_engine.h"

namespace sidpanel {
namespace {

// Calls back every millisecond from its own thread while started; fails, from that thread, after
// `failAfter` callbacks of its first stream.
class ThreadedFakeAudio final : public AudioBackend {
 public:
  explicit ThreadedFakeAudio(std::uint64_t failAfter) : failAfter_(failAfter) {}
  ~ThreadedFakeAudio() override { Close(); }

  Failure Open(const AudioRequest&, AudioRenderer& renderer, AudioStreamInfo& info) override {
    Close();
    renderer_ = &renderer;
    info = {"Fake", "card", 48, 1, 48000, 0};
    opens_.fetch_add(1);
    return {};
  }
  Failure Start() override {
    running_.store(true);
    thread_ = std::thread([this] {
      float buffer[48];
      std::uint64_t calls = 0;
      while (running_.load()) {
        renderer_->Render(buffer, 48, 1, false);
        if (++calls == failAfter_ && opens_.load() == 1) failed_.store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    return {};
  }
  void Close() override {
    running_.store(false);
    if (thread_.joinable()) thread_.join();
    failed_.store(false);
  }
  Failure Failed() override {
    if (failed_.load()) return "the fake server went away";
    return {};
  }
  std::vector<Message> TakeWarnings() override { return {}; }

 private:
  const std::uint64_t failAfter_;
  AudioRenderer* renderer_ = nullptr;
  std::atomic<int> opens_{0};
  std::atomic<bool> running_{false};
  std::atomic<bool> failed_{false};
  std::thread thread_;
};

constexpr std::int64_t kHourNs = 3600LL * 1'000'000'000;

TEST(AudioWatch, StoppingWakesTheWatchRatherThanWaitingOutItsInterval) {
  // A watch that looks once an hour: the device must still go at once (or the test times out).
  LiveEngine engine(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal, 5'000'000);
  auto device = std::make_unique<AudioDevice>(std::make_unique<ThreadedFakeAudio>(0),
                                              AudioRequest{}, true, kHourNs);
  ASSERT_EQ(device->Open(), Failure());
  ASSERT_EQ(device->Start(engine, SteadyNowNs()), Failure());
  while (device->Callbacks() < 5) std::this_thread::yield();
  device.reset();
  SUCCEED();
}

TEST(AudioWatch, AFailureReportedFromTheAudioThreadIsToldAndTheStreamReopened) {
  LiveEngine engine(EmulationOptions::Chip::Mos6581, EmulationOptions::Standard::Pal, 5'000'000);
  AudioDevice device(std::make_unique<ThreadedFakeAudio>(20), AudioRequest{}, true, 1'000'000);
  ASSERT_EQ(device.Open(), Failure());
  ASSERT_EQ(device.Start(engine, SteadyNowNs()), Failure());
  std::vector<std::string> said;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool lost = false, back = false;
  while (!(lost && back) && std::chrono::steady_clock::now() < deadline) {
    for (const Message& told : device.TakeNotices()) {
      const std::string notice = told.Text();
      lost = lost || notice.find("was lost: the fake server went away") != std::string::npos;
      back = back || notice.find("is back") != std::string::npos;
      said.push_back(std::move(notice));
    }
    // What the status line reads meanwhile, from this thread.
    (void)device.CurrentState();
    (void)device.OutputLatencyNs();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(lost && back) << ::testing::PrintToString(said);
  EXPECT_EQ(device.Reopens(), 1u);
  const std::uint64_t before = device.Callbacks();
  while (device.Callbacks() < before + 5 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  EXPECT_GE(device.Callbacks(), before + 5) << "the reopened stream plays";
}

}  // namespace
}  // namespace sidpanel
