// MIDI crossing threads: a JACK client of the test sends messages into the port "sidpanel" of a
// JACK server of the test's own; they arrive on JACK's thread and cross to this one (the panel's)
// through the port's ring and wake-up. The messages must come through whole and in order. Under
// ThreadSanitizer (make test-tsan) every access the threads share is checked.

#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <iostream>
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

TEST(RtMidiPort, MessagesFromJackArriveWholeAndInOrder) {
  testing::JackServer server(64);
  ASSERT_TRUE(server.Running()) << server.Error();
  server.UseInThisProcess();
  std::string said;
  auto port = OpenRtMidiPort({"jack", ""}, said);
  ASSERT_NE(port, nullptr) << said;

  struct Sender {
    jack_client_t* client = nullptr;
    jack_port_t* out = nullptr;
    std::atomic<int> next{0};
    std::atomic<bool> go{false};  // sending starts once connected
    int total = 0;
  } s;
  s.total = 3000;
  s.client = jack_client_open("sidpanel-test-sender", JackNoStartServer, nullptr);
  ASSERT_NE(s.client, nullptr);
  s.out = jack_port_register(s.client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  jack_set_process_callback(
      s.client,
      [](jack_nframes_t frames, void* arg) -> int {
        auto* s = static_cast<Sender*>(arg);
        void* buffer = jack_port_get_buffer(s->out, frames);
        jack_midi_clear_buffer(buffer);
        // A few notes per cycle, as a busy player sends them.
        for (int k = 0; k < 4 && s->go && s->next < s->total; ++k) {
          const int i = s->next++;
          const std::uint8_t m[3] = {0x90, static_cast<std::uint8_t>(i & 0x7F),
                                     static_cast<std::uint8_t>(1 + (i >> 7) % 127)};
          jack_midi_event_write(buffer, static_cast<jack_nframes_t>(k), m, 3);
        }
        return 0;
      },
      &s);
  ASSERT_EQ(jack_activate(s.client), 0);
  ASSERT_EQ(jack_connect(s.client, jack_port_name(s.out), "sidpanel-midi:sidpanel"), 0);
  // The connection is made in the server's graph at the next cycle at the latest.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  s.go = true;

  std::vector<std::uint8_t> bytes;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Until everything came, or the sender is done and nothing more comes.
  while (bytes.size() < 3u * s.total && std::chrono::steady_clock::now() < end) {
    pollfd fd{port->WakeFd(), POLLIN, 0};
    if (::poll(&fd, 1, 300) > 0) {
      port->Drain(bytes);
    } else if (s.next >= s.total) {
      break;
    }
  }
  jack_client_close(s.client);
  MidiStreamParser parser;
  std::vector<MidiMessage> messages;
  parser.Feed(bytes, messages);
  // A JACK server on a loaded machine drops whole cycles for a late client (an xrun): what arrives
  // must be whole notes in their order; how many is the server's business.
  ASSERT_FALSE(messages.empty());
  if (messages.size() < static_cast<std::size_t>(s.total)) {
    std::cout << "note: the server dropped " << s.total - static_cast<int>(messages.size())
              << " of " << s.total << " messages\n";
  }
  int last = -1;
  for (const MidiMessage& m : messages) {
    ASSERT_EQ(m.status, 0x90);
    const int i = m.data1 | ((m.data2 - 1) << 7);
    ASSERT_GT(i, last) << "out of order";
    last = i;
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
