// SPDX-License-Identifier: GPL-2.0-or-later
// MIDI crossing threads: a JACK client of the test sends messages into the port "sidpanel" of a
// JACK server of the test's own; they arrive on JACK's thread and cross to this one (the panel's)
// through the port's ring and wake-up. The messages must come through whole and in order. Under
// ThreadSanitizer (make test-tsan) every access the threads share is checked.

#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <poll.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "jack_server.h"
#include "midi/midi_parser.h"
#include "midi/port/byte_ring.h"
#include "midi/port/rtmidi_port.h"

namespace sidpanel {
namespace {

TEST(ByteRing, KeepsOrderAcrossThreadsAndRefusesWhatDoesNotFit) {
  ByteRing<64> ring;
  EXPECT_FALSE(ring.Push(std::vector<std::uint8_t>(65, 1))) << "a message is never split";
  constexpr int kMessages = 20000;
  std::thread producer([&] {
    for (int i = 0; i < kMessages;) {
      const std::uint8_t m[3] = {0x90, static_cast<std::uint8_t>(i & 0x7F),
                                 static_cast<std::uint8_t>((i >> 7) & 0x7F)};
      if (ring.Push(m)) ++i;
    }
  });
  std::vector<std::uint8_t> got;
  while (got.size() < 3u * kMessages) ring.PopAll(got);
  producer.join();
  for (int i = 0; i < kMessages; ++i) {
    ASSERT_EQ(got[3 * i + 1], i & 0x7F) << i;
    ASSERT_EQ(got[3 * i + 2], (i >> 7) & 0x7F) << i;
  }
}

// Waits (up to 30 s) on the port's wake-up until a notice has `part`; what came meanwhile goes to
// `bytes` and `said`.
bool AwaitNotice(MidiPort& port, const std::string& part, std::vector<std::uint8_t>& bytes,
                 std::vector<std::string>& said) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    pollfd fd{port.WakeFd(), POLLIN, 0};
    ::poll(&fd, 1, 100);
    port.Drain(bytes);
    for (const Message& told : port.TakeNotices()) {
      const std::string notice = told.Text();
      said.push_back(notice);
      if (notice.find(part) != std::string::npos) return true;
    }
  }
  return false;
}

// A JACK client that sends `total` numbered notes into the port, `perCycle` in each cycle, and
// counts the cycles the server says it skipped (xruns): what falls in those is the server's loss.
class BurstSender {
 public:
  BurstSender(int total, int perCycle) : total_(total), perCycle_(perCycle) {
    client_ = jack_client_open("sidpanel-test-sender", JackNoStartServer, nullptr);
    if (client_ == nullptr) return;
    out_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(client_, &BurstSender::Process, this);
    jack_set_xrun_callback(
        client_,
        [](void* arg) -> int {
          static_cast<BurstSender*>(arg)->xruns_++;
          return 0;
        },
        this);
    ok_ = out_ != nullptr && jack_activate(client_) == 0 &&
          jack_connect(client_, jack_port_name(out_), "sidpanel-midi:sidpanel") == 0;
  }
  ~BurstSender() {
    if (client_ != nullptr) jack_client_close(client_);
  }
  bool Ok() const { return ok_; }
  bool Done() const { return next_ >= total_; }
  int Xruns() const { return xruns_; }

 private:
  static int Process(jack_nframes_t frames, void* arg) {
    auto* s = static_cast<BurstSender*>(arg);
    void* buffer = jack_port_get_buffer(s->out_, frames);
    jack_midi_clear_buffer(buffer);
    // Nothing before the connection is in the graph this cycle runs on: what is written before
    // that reaches nobody (the "dropped" messages of earlier runs of this test).
    if (jack_port_connected(s->out_) == 0) return 0;
    for (int k = 0; k < s->perCycle_ && s->next_ < s->total_; ++k) {
      // The number in the channel and both data bytes: 18 bits.
      const int i = s->next_++;
      const std::uint8_t m[3] = {static_cast<std::uint8_t>(0x90 | ((i >> 14) & 0x0F)),
                                 static_cast<std::uint8_t>(i & 0x7F),
                                 static_cast<std::uint8_t>((i >> 7) & 0x7F)};
      jack_midi_event_write(buffer, static_cast<jack_nframes_t>(k) % frames, m, 3);
    }
    return 0;
  }

  const int total_, perCycle_;
  jack_client_t* client_ = nullptr;
  jack_port_t* out_ = nullptr;
  std::atomic<int> next_{0};
  std::atomic<int> xruns_{0};
  bool ok_ = false;
};

// The notes' numbers as they came, checking each is whole and, when `ordered`, later than the one
// before. (A server that skipped cycles may also hand a late sender's previous cycle on again.)
std::vector<int> Numbers(const std::vector<std::uint8_t>& bytes, bool ordered) {
  MidiStreamParser parser;
  std::vector<MidiMessage> messages;
  parser.Feed(bytes, messages);
  std::vector<int> numbers;
  for (const MidiMessage& m : messages) {
    EXPECT_EQ(m.status & 0xF0, 0x90);
    const int i = ((m.status & 0x0F) << 14) | (m.data2 << 7) | m.data1;
    if (ordered) {
      EXPECT_TRUE(numbers.empty() || i > numbers.back())
          << "out of order at " << i << " after " << numbers.back();
    }
    numbers.push_back(i);
  }
  return numbers;
}

TEST(RtMidiPort, MessagesFromJackArriveWholeAndInOrder) {
  testing::JackServer server(64);
  ASSERT_TRUE(server.Running()) << server.Error();
  server.UseInThisProcess();
  std::string said;
  auto port = OpenRtMidiPort({"jack", ""}, said);
  ASSERT_NE(port, nullptr) << said;
  // Four notes a cycle, 3000 a second: far more than a player sends.
  constexpr int kTotal = 3000, kPerCycle = 4;
  BurstSender sender(kTotal, kPerCycle);
  ASSERT_TRUE(sender.Ok());
  std::vector<std::uint8_t> bytes;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Until everything came, or the sender is done and nothing more comes.
  while (bytes.size() < 3u * kTotal && std::chrono::steady_clock::now() < end) {
    pollfd fd{port->WakeFd(), POLLIN, 0};
    if (::poll(&fd, 1, 300) > 0) {
      port->Drain(bytes);
    } else if (sender.Done()) {
      break;
    }
  }
  const std::vector<int> numbers = Numbers(bytes, sender.Xruns() == 0);
  // The port drops nothing: a note is missing only when the server skipped cycles for a client the
  // loaded machine ran late (an xrun; one report may stand for several cycles).
  const int missing = kTotal - static_cast<int>(numbers.size());
  if (sender.Xruns() == 0) {
    EXPECT_EQ(missing, 0);
  }
  if (missing > 0)
    std::cout << "note: " << missing << " notes fell in " << sender.Xruns()
              << " cycles the server skipped\n";
  EXPECT_TRUE(port->TakeNotices().empty());
}

TEST(RtMidiPort, MessagesThatFindTheRingFullAreCountedAndSaid) {
  testing::JackServer server(64);
  ASSERT_TRUE(server.Running()) << server.Error();
  server.UseInThisProcess();
  std::string said;
  auto port = OpenRtMidiPort({"jack", ""}, said);
  ASSERT_NE(port, nullptr) << said;
  // 90 000 bytes while nobody drains: more than the ring's 64 KiB.
  constexpr int kTotal = 30000, kPerCycle = 64;
  BurstSender sender(kTotal, kPerCycle);
  ASSERT_TRUE(sender.Ok());
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!sender.Done() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(sender.Done());
  // The last cycle's messages reach the ring (and are dropped there) before the next cycle.
  const int xruns = sender.Xruns();
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> notices;
  if (!AwaitNotice(*port, "dropped", bytes, notices) && xruns > 0)
    GTEST_SKIP() << "the server skipped " << xruns << " times: less than the ring holds came";
  ASSERT_FALSE(notices.empty());
  ASSERT_NE(notices.back().find("dropped"), std::string::npos) << ::testing::PrintToString(notices);
  const std::vector<int> numbers = Numbers(bytes, xruns == 0);
  ASSERT_EQ(notices.size(), 1u);
  const long dropped = std::stol(notices[0].substr(notices[0].find(' ') + 1));
  EXPECT_EQ(numbers.size(), (1u << 16) / 3) << "the ring holds whole messages to the brim";
  const long accounted = static_cast<long>(numbers.size()) + dropped;
  if (xruns == 0) {
    EXPECT_EQ(accounted, kTotal) << "every message came or was counted";
  }
  EXPECT_TRUE(port->TakeNotices().empty()) << "said once";
}

// A client that plays one note whenever asked to, into the port it is connected to.
class OneNoteSender {
 public:
  OneNoteSender() {
    client_ = jack_client_open("sidpanel-test-notes", JackNoStartServer, nullptr);
    if (client_ == nullptr) return;
    out_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(client_, &OneNoteSender::Process, this);
    ok_ = out_ != nullptr && jack_activate(client_) == 0 &&
          jack_connect(client_, jack_port_name(out_), "sidpanel-midi:sidpanel") == 0;
  }
  ~OneNoteSender() {
    if (client_ != nullptr) jack_client_close(client_);
  }
  bool Ok() const { return ok_; }
  void Send(int note) { note_.store(note); }

 private:
  static int Process(jack_nframes_t frames, void* arg) {
    auto* self = static_cast<OneNoteSender*>(arg);
    void* buffer = jack_port_get_buffer(self->out_, frames);
    jack_midi_clear_buffer(buffer);
    const int note = self->note_.exchange(-1);
    if (note >= 0) {
      const std::uint8_t m[3] = {0x90, static_cast<std::uint8_t>(note), 100};
      jack_midi_event_write(buffer, 0, m, 3);
    }
    return 0;
  }
  jack_client_t* client_ = nullptr;
  jack_port_t* out_ = nullptr;
  std::atomic<int> note_{-1};
  bool ok_ = false;
};

TEST(RtMidiPort, AServerThatDiesIsToldItsPortDroppedAndOpenedAgainWhenTheServerIsBack) {
  // A crash (SIGKILL) and an orderly stop (SIGTERM) of the server alike.
  for (const int signal : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(signal == SIGKILL ? "killed" : "stopped");
    testing::JackServer server(64);
    ASSERT_TRUE(server.Running()) << server.Error();
    server.UseInThisProcess();
    std::string said;
    auto port = OpenRtMidiPort({"jack", ""}, said);
    ASSERT_NE(port, nullptr) << said;

    std::vector<std::uint8_t> bytes;
    std::vector<std::string> notices;
    server.Kill(signal);
    ASSERT_TRUE(AwaitNotice(*port, "JACK server went away", bytes, notices))
        << ::testing::PrintToString(notices);

    ASSERT_TRUE(server.Restart()) << server.Error();
    ASSERT_TRUE(AwaitNotice(*port, "JACK server is back", bytes, notices))
        << ::testing::PrintToString(notices);
    {
      OneNoteSender sender;
      ASSERT_TRUE(sender.Ok());
      // Until the note comes through the port opened again (a cycle or two after connecting).
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      bytes.clear();
      while (bytes.empty() && std::chrono::steady_clock::now() < end) {
        sender.Send(60);
        pollfd fd{port->WakeFd(), POLLIN, 0};
        ::poll(&fd, 1, 50);
        port->Drain(bytes);
      }
    }
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], 0x90);
    EXPECT_EQ(bytes[1], 60);

    // And a second death, this time left as it is: closing the port must not touch the dead
    // client (it crashed in the library before).
    server.Kill(signal);
    ASSERT_TRUE(AwaitNotice(*port, "JACK server went away", bytes, notices));
    port.reset();
    server.Kill(SIGKILL);
    port = OpenRtMidiPort({"jack", ""}, said);
    EXPECT_EQ(port, nullptr);
    EXPECT_EQ(said, "MIDI: no JACK server is running; MIDI input is off");
  }
}

TEST(RtMidiPort, MidiInConnectsTheFirstPortWhoseNameHasTheTextOrSaysWhichThereAre) {
  testing::JackServer server(64);
  ASSERT_TRUE(server.Running()) << server.Error();
  server.UseInThisProcess();
  jack_client_t* keys = jack_client_open("usb-keyboard", JackNoStartServer, nullptr);
  ASSERT_NE(keys, nullptr);
  jack_port_t* out =
      jack_port_register(keys, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  ASSERT_EQ(jack_activate(keys), 0);

  std::string said;
  auto port = OpenRtMidiPort({"jack", "keyboard"}, said);
  ASSERT_NE(port, nullptr) << said;
  EXPECT_EQ(said, "MIDI: connected to usb-keyboard:midi_out");
  EXPECT_GE(jack_port_connected(out), 1);
  port.reset();

  auto other = OpenRtMidiPort({"jack", "synth"}, said);
  ASSERT_NE(other, nullptr) << "the virtual port stays open";
  EXPECT_NE(said.find("'synth'"), std::string::npos) << said;
  EXPECT_NE(said.find("usb-keyboard:midi_out"), std::string::npos) << said;
  jack_client_close(keys);
}

}  // namespace
}  // namespace sidpanel
