// SPDX-License-Identifier: GPL-2.0-or-later
// The watch over the sound card, with a fake audio system: a device that fails or stops calling
// back is noticed and told, opened again as soon as it answers, and the chip sounds on with the
// registers it had, including those written while it was away.

#include "emulation/audio_device.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "emulation/live_engine.h"
#include "emulation/live_sound.h"
#include "fakes.h"

namespace sidpanel {
namespace {

constexpr std::int64_t kMs = 1'000'000;

// An audio system that the test drives: it calls back only when told, and can fail or vanish.
class FakeAudio final : public AudioBackend {
 public:
  struct State {
    bool present = true;  // the device answers Open
    bool failed = false;  // the stream has failed since it was opened
    int opens = 0;
    AudioRenderer* renderer = nullptr;
    bool running = false;
    unsigned rate = 48000;  // what the device grants, whatever is asked for
  };
  explicit FakeAudio(State& s) : s_(s) {}
  Failure Open(const AudioRequest&, AudioRenderer& renderer, AudioStreamInfo& info) override {
    if (!s_.present) return "no such device";
    ++s_.opens;
    s_.renderer = &renderer;
    s_.failed = false;
    info = {"Fake", "card", 128, 2, s_.rate, 256};
    return {};
  }
  Failure Start() override {
    s_.running = true;
    return {};
  }
  void Close() override {
    s_.running = false;
    s_.renderer = nullptr;
  }
  Failure Failed() override {
    if (s_.failed) return "device unplugged";
    return {};
  }
  std::vector<Message> TakeWarnings() override { return {}; }

 private:
  State& s_;
};

// Plays `n` periods if the stream runs; false if it does not.
bool Play(FakeAudio::State& s, int n) {
  if (!s.running || s.renderer == nullptr) return false;
  float buffer[128 * 2];
  for (int i = 0; i < n; ++i) s.renderer->Render(buffer, 128, 2, false);
  return true;
}

bool Mentions(const std::vector<Message>& messages, const std::string& part) {
  for (const Message& m : messages)
    if (m.Text().find(part) != std::string::npos) return true;
  return false;
}

// Live sound on a fake audio system, its watch driven by the test (no thread of its own).
class AudioDeviceWatch : public ::testing::Test {
 protected:
  std::unique_ptr<LiveSound> Start(AudioRequest::Api api = AudioRequest::Api::Auto) {
    EmulationOptions options;
    options.audio.api = api;
    return LiveSound::Start(clock, options, errors, std::make_unique<FakeAudio>(state), false);
  }
  FakeAudio::State state;
  SteadyClock clock;
  testing::CollectingErrors errors;
};

TEST_F(AudioDeviceWatch, ALostDeviceIsToldReopenedWhenBackAndTheChipKeepsItsRegisters) {
  auto live = Start();
  ASSERT_NE(live, nullptr) << (errors.messages.empty() ? "" : errors.messages[0]);
  EXPECT_EQ(live->Name(), "Fake, card");
  EXPECT_EQ(live->Status().outputLatencyNs, 256 * 1'000'000'000LL / 48000);

  const auto push = [&](int reg, int value) {
    ChipEvent e;
    e.reg = static_cast<std::uint8_t>(reg);
    e.value = static_cast<std::uint8_t>(value);
    e.timeNs = clock.NowNs() - 100 * kMs;  // due at once
    live->Push(e, clock.NowNs());
  };
  push(24, 0x0F);
  ASSERT_TRUE(Play(state, 20));
  live->Supervise(SteadyNowNs());
  EXPECT_TRUE(live->Status().playing);
  EXPECT_EQ(live->Engine().Chip().Written(24), 0x0F);

  // The card is pulled: the audio system reports it.
  state.failed = true;
  state.present = false;
  live->Supervise(SteadyNowNs());
  EXPECT_FALSE(live->Status().playing);
  EXPECT_FALSE(state.running) << "the failed stream was not closed";
  EXPECT_TRUE(Mentions(live->TakeNotices(), "device unplugged"));
  // Writes go on meanwhile, more than the queue holds.
  for (int i = 0; i < static_cast<int>(LiveEngine::kQueueCapacity) + 100; ++i)
    push(i % 24, i & 0xFF);
  push(24, 0x1F);
  const std::int64_t lostAt = SteadyNowNs();
  // Tried again a second later while it is still gone: nothing.
  live->Supervise(lostAt + AudioDevice::kRetryEveryNs + kMs);
  EXPECT_FALSE(live->Status().playing);
  EXPECT_EQ(state.opens, 1);

  // The card is back: opened, started, told, and the chip holds what was written.
  state.present = true;
  live->Supervise(lostAt + 2 * AudioDevice::kRetryEveryNs + 2 * kMs);
  EXPECT_TRUE(live->Status().playing);
  EXPECT_EQ(live->Status().reopens, 1u);
  EXPECT_TRUE(Mentions(live->TakeNotices(), "back"));
  ASSERT_TRUE(Play(state, 400));
  EXPECT_EQ(live->Engine().Chip().Written(24), 0x1F);
  EXPECT_FALSE(live->Status().outOfStep);
  for (int reg = 0; reg < 24; ++reg) {
    const int last = static_cast<int>(LiveEngine::kQueueCapacity) + 99;
    int expected = -1;
    for (int i = last; i >= 0 && expected < 0; --i)
      if (i % 24 == reg) expected = i & 0xFF;
    EXPECT_EQ(live->Engine().Chip().Written(reg), expected) << "register " << reg;
  }
}

TEST_F(AudioDeviceWatch, CallbacksThatStopComingCountAsALostDevice) {
  auto live = Start();
  ASSERT_NE(live, nullptr);
  ASSERT_TRUE(Play(state, static_cast<int>(AudioDevice::kSteadyCallbacks)));
  const std::int64_t now = SteadyNowNs();
  live->Supervise(now + AudioDevice::kSilentLimitNs / 2);
  EXPECT_TRUE(live->Status().playing) << "half a second without a callback is no loss yet";
  live->Supervise(now + AudioDevice::kSilentLimitNs + 10 * kMs);
  EXPECT_FALSE(live->Status().playing);
  EXPECT_TRUE(Mentions(live->TakeNotices(), "stopped asking for sound"));
  // It answers again at the next try.
  live->Supervise(now + AudioDevice::kSilentLimitNs + AudioDevice::kRetryEveryNs + 20 * kMs);
  EXPECT_TRUE(live->Status().playing);
  EXPECT_EQ(state.opens, 2);
}

TEST_F(AudioDeviceWatch, AStreamStillStartingMayPauseLongerBeforeItCountsAsLost) {
  // PulseAudio's way: two callbacks, then about two seconds of nothing, then the steady rhythm.
  auto live = Start();
  ASSERT_NE(live, nullptr);
  ASSERT_TRUE(Play(state, 2));
  const std::int64_t now = SteadyNowNs();
  live->Supervise(now + 2 * AudioDevice::kSilentLimitNs);
  EXPECT_TRUE(live->Status().playing) << "a pause while the stream starts is no loss";
  live->Supervise(now + AudioDevice::kStartLimitNs + 10 * kMs);
  EXPECT_FALSE(live->Status().playing) << "but a stream that never gets going is";
  EXPECT_TRUE(Mentions(live->TakeNotices(), "stopped asking for sound"));
}

TEST_F(AudioDeviceWatch, ADeviceAtAnotherRateIsRefusedNamingBothRatesAlsoWhenItComesBackSo) {
  state.rate = 44100;
  EXPECT_EQ(Start(), nullptr) << "a 44.1 kHz device would play out of tune";
  ASSERT_EQ(errors.messages.size(), 1u);
  const std::string& said = errors.messages[0];
  EXPECT_NE(said.find("44100 Hz"), std::string::npos) << said;
  EXPECT_NE(said.find("48000 Hz"), std::string::npos) << said;
  EXPECT_FALSE(state.running);

  // Lost, and back at the wrong rate: said once, not played, and taken once it is right again.
  state.rate = 48000;
  errors.messages.clear();
  auto live = Start();
  ASSERT_NE(live, nullptr);
  ASSERT_TRUE(Play(state, 10));
  state.failed = true;
  state.rate = 44100;
  const std::int64_t now = SteadyNowNs();
  live->Supervise(now);
  live->TakeNotices();
  for (int i = 1; i <= 3; ++i) live->Supervise(now + i * (AudioDevice::kRetryEveryNs + kMs));
  EXPECT_FALSE(live->Status().playing);
  EXPECT_FALSE(state.running);
  const auto notices = live->TakeNotices();
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_TRUE(Mentions(notices, "44100 Hz"));
  state.rate = 48000;
  live->Supervise(now + 4 * (AudioDevice::kRetryEveryNs + kMs));
  EXPECT_TRUE(live->Status().playing);
}

// A sound server that is not up yet when the program starts (or is restarting): the audio system
// the user named is waited for, and plays once it answers. "auto" finding nothing means a machine
// without sound, as before.
TEST_F(AudioDeviceWatch, ANamedAudioSystemThatIsNotThereYetIsWaitedForAndPlaysWhenItAnswers) {
  state.present = false;
  EXPECT_EQ(Start(AudioRequest::Api::Auto), nullptr);
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_NE(errors.messages[0].find("works on silently"), std::string::npos);

  errors.messages.clear();
  auto live = Start(AudioRequest::Api::Jack);
  ASSERT_NE(live, nullptr);
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_NE(errors.messages[0].find("no such device"), std::string::npos) << errors.messages[0];
  EXPECT_NE(errors.messages[0].find("waiting for it"), std::string::npos) << errors.messages[0];
  EXPECT_TRUE(live->Status().waiting);
  EXPECT_EQ(DescribeLive(live->Status()).Text(), "Audio: JACK not there yet, waiting for it");
  EXPECT_EQ(DescribeLiveBrief(live->Status()).Text(), "Audio waiting");

  // Written while nothing plays: the chip has it when the sound comes.
  ChipEvent e;
  e.reg = 24;
  e.value = 0x0F;
  e.timeNs = clock.NowNs() - 100 * kMs;
  live->Push(e, clock.NowNs());
  const std::int64_t now = SteadyNowNs();
  live->Supervise(now + AudioDevice::kRetryEveryNs + kMs);
  EXPECT_TRUE(live->Status().waiting);
  EXPECT_TRUE(live->TakeNotices().empty()) << "a device still missing is not told again";

  state.present = true;
  live->Supervise(now + 2 * (AudioDevice::kRetryEveryNs + kMs));
  EXPECT_TRUE(live->Status().playing);
  EXPECT_FALSE(live->Status().waiting);
  EXPECT_EQ(live->Status().reopens, 0u) << "a first opening is no reopening";
  EXPECT_EQ(live->Name(), "Fake, card");
  const auto notices = live->TakeNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "the sound device plays now (Fake, card)");
  ASSERT_TRUE(Play(state, 20));
  EXPECT_EQ(live->Engine().Chip().Written(24), 0x0F);

  // Lost later, it is the loss as ever.
  state.failed = true;
  live->Supervise(now + 3 * (AudioDevice::kRetryEveryNs + kMs));
  EXPECT_FALSE(live->Status().playing);
  EXPECT_FALSE(live->Status().waiting);
  EXPECT_TRUE(Mentions(live->TakeNotices(), "was lost"));
}

}  // namespace
}  // namespace sidpanel
