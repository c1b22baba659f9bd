// SPDX-License-Identifier: GPL-2.0-or-later
// Through a real JACK server (the dummy driver, owned by the test): a MIDI client of the test plays
// notes into the port "sidpanel" (client "sidpanel-midi") of a headless sidpanel running in real
// time, and the bus trace shows the register writes of each note.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "jack_server.h"

namespace sidpanel::e2e {
namespace {

// A JACK client with one MIDI output; Send() puts a message out in the next process cycle.
class JackKeyboard {
 public:
  JackKeyboard() {
    client_ = jack_client_open("sidpanel-test-keys", JackNoStartServer, nullptr);
    if (!client_) return;
    port_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(client_, &JackKeyboard::Process, this);
    ok_ = port_ && jack_activate(client_) == 0;
  }
  ~JackKeyboard() {
    if (client_) jack_client_close(client_);
  }
  bool Ok() const { return ok_; }
  jack_client_t* Client() const { return client_; }

  // Waits up to `seconds` for the port and connects to it.
  bool ConnectTo(const char* port, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (jack_port_by_name(client_, port))
        return jack_connect(client_, jack_port_name(port_), port) == 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // How many process cycles have put out what was sent before them.
  std::uint64_t Delivered() const { return delivered_.load(); }

  void Send(std::vector<std::uint8_t> message) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(message));
  }

 private:
  static int Process(jack_nframes_t frames, void* self) {
    auto* k = static_cast<JackKeyboard*>(self);
    void* buffer = jack_port_get_buffer(k->port_, frames);
    jack_midi_clear_buffer(buffer);
    // Nothing goes out before the connection is in the graph this cycle runs on: it would reach
    // nobody (the lost notes of earlier runs).
    if (jack_port_connected(k->port_) == 0) return 0;
    // Never wait in the process thread: a busy list waits for the next cycle.
    if (!k->mutex_.try_lock()) return 0;
    const bool any = !k->pending_.empty();
    for (const auto& m : k->pending_) jack_midi_event_write(buffer, 0, m.data(), m.size());
    k->pending_.clear();
    k->mutex_.unlock();
    if (any) k->delivered_.fetch_add(1);
    return 0;
  }

  jack_client_t* client_ = nullptr;
  jack_port_t* port_ = nullptr;
  bool ok_ = false;
  std::mutex mutex_;
  std::vector<std::vector<std::uint8_t>> pending_;
  std::atomic<std::uint64_t> delivered_{0};
};

TEST(JackMidi, NotesFromAJackClientReachTheChipAsTheirWrites) {
  if (!kHaveEmulation) GTEST_SKIP() << "this build has no emulated board";
  testing::JackServer server(64);
  ASSERT_TRUE(server.Running()) << server.Error() << "\n" << server.Log();
  server.UseInThisProcess();  // the child inherits it

  Sandbox box;
  // The script comes through a pipe, a line at a time, so the run lasts exactly as long as the test
  // needs however slow the machine is: MIDI is played during its waits.
  const auto script = box.root() / "script.fifo";
  ASSERT_EQ(::mkfifo(script.c_str(), 0600), 0);
  std::ofstream(box.root() / "midi.conf") << "";
  Outcome run;
  std::thread child([&] {
    run = box.Headless("", "emulated",
                       {"--realtime", "--wav", (box.root() / "out.wav").string(), "--midi-api",
                        "jack", "--script", script.string(), "--midi-map",
                        (box.root() / "midi.conf").string(), "--midi-mode", "mono"});
  });
  int lines = -1;
  for (int tries = 0; lines < 0 && tries < 1000; ++tries) {
    lines = ::open(script.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);  // once the child reads it
    if (lines < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const auto say = [&](const std::string& text) {
    if (lines >= 0) [[maybe_unused]]
      const auto n = ::write(lines, text.data(), text.size());
  };

  JackKeyboard keys;
  const bool connected = lines >= 0 && keys.Ok() && keys.ConnectTo("sidpanel-midi:sidpanel", 30);
  // Each step waits for what it needs, however slow the machine: the message out of the keyboard
  // (its process cycle ran), then the chip showing it ("sent" after a short wait of the run, asked
  // again until it does). Only the program's own waits are timed.
  const fs::path outFile = box.root() / "stdout.txt";
  std::size_t answers = 0;
  const auto ask = [&]() -> std::vector<int> {
    say("wait 10\nsent\n");
    ++answers;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<std::string> lines;
    while (std::chrono::steady_clock::now() < end) {
      Outcome now;
      now.out = ReadBytes(outFile);
      lines = now.OutLines();
      if (lines.size() >= answers) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::vector<int> chip;
    if (lines.size() < answers) return chip;
    std::istringstream sent(lines[answers - 1]);
    for (int x; sent >> x;) chip.push_back(x);
    return chip;
  };
  struct Step {
    std::vector<std::uint8_t> message;
    int frequency;  // what the chip's voice 1 plays once the message is taken
  };
  bool followed = connected;
  if (connected) {
    // The run lasts as long as the machine needs: without the LFO no step of the pattern can
    // trigger voice 1 in between, however long that is.
    say("set cLFO1on 0\n");
    for (const Step& step : {Step{{0x90, 72, 100}, 8910},    // C5
                             Step{{0x90, 76, 100}, 11226},   // E5, legato
                             Step{{0x80, 72, 0}, 11226}}) {  // C5 up: E5 plays on
      // A message that falls in a cycle the dummy server skips on a loaded machine reaches
      // nobody: one the chip has not shown after a while goes out again.
      bool shown = false;
      for (int sends = 0; sends < 20 && !shown; ++sends) {
        const std::uint64_t before = keys.Delivered();
        keys.Send(step.message);
        const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (keys.Delivered() == before && std::chrono::steady_clock::now() < due) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int tries = 0; tries < 25 && !shown; ++tries) {
          const std::vector<int> chip = ask();
          if (chip.size() != 32u) break;
          shown = chip[0] + 256 * chip[1] == step.frequency && (chip[4] & 1) == 1;
        }
      }
      followed = followed && shown;
    }
    say("wait 100\nget VCO1_F\nsent\n");
  }
  if (lines >= 0) ::close(lines);
  child.join();
  ASSERT_TRUE(connected) << "no port sidpanel-midi:sidpanel\n" << run.err << server.Log();
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(followed) << "the chip did not follow each note\n" << run.out << run.err;
  auto out = run.OutLines();
  ASSERT_EQ(out.size(), answers + 2) << run.out << run.err;
  out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(answers));
  const StartUp start = ExpectedStartUp();
  // Notes never move the slider; the chip plays them. Mono, last note: C5, then E5 legato.
  EXPECT_EQ(out[0], std::to_string(start.image[0] + 256 * start.image[1]));
  std::istringstream sent(out[1]);
  std::vector<int> chip;
  for (int x; sent >> x;) chip.push_back(x);
  ASSERT_EQ(chip.size(), 32u) << out[1];
  EXPECT_EQ(chip[0] + 256 * chip[1], 11226);
  EXPECT_EQ(chip[4] & 1, 1);

  const int control1 = start.image[4] & ~1;
  std::vector<std::string> want = {Reg(0, 8910 & 0xFF), Reg(1, 8910 >> 8)};
  if (start.image[4] & 1) want.push_back(Reg(4, control1));
  want.insert(want.end(), {Reg(4, control1 | 1), Reg(0, 11226 & 0xFF), Reg(1, 11226 >> 8)});
  // The writes to voice 1 after start-up (the step triggers' countdowns close voice 3).
  auto board = From(DecodeBoard(run.trace), DecodeBoard(start.trace).size());
  std::erase_if(board, [](const std::string& l) {
    for (const int r : {0, 1, 4}) {
      if (l.rfind("reg " + std::to_string(r) + " =", 0) == 0) return false;
    }
    return true;
  });
  EXPECT_EQ(board, want) << run.err;
}

// The program's answers so far, a line each.
std::vector<std::string> Answers(const Sandbox::Running& run) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : ReadBytes(run.out)) {
    if (c != '\n') {
      line += c;
      continue;
    }
    lines.push_back(line);
    line.clear();
  }
  return lines;
}

// Waits (up to 20 s) until standard error says `text` `times` times.
bool WaitForTimes(const Sandbox::Running& run, const std::string& text, int times) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    const std::string err = ReadBytes(run.err);
    int found = 0;
    for (auto at = err.find(text); at != std::string::npos; at = err.find(text, at + 1)) ++found;
    if (found >= times) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Plays `note` and asks what the chip was sent until one voice plays the frequency `want` (up to
// 20 s), the program waiting for its next line all the while. The note is played again on each
// round: a note that falls in a cycle the server skips on a loaded machine reaches nobody.
bool PlayUntilAVoiceHas(const Sandbox::Running& run, JackKeyboard& keys, std::uint8_t note,
                        int want) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    keys.Send({0x90, note, 100});
    const std::size_t before = Answers(run).size();
    Sandbox::Send(run, "sent\n");
    while (Answers(run).size() <= before && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto answers = Answers(run);
    if (answers.size() <= before) break;
    std::istringstream sent(answers.back());
    std::vector<int> chip;
    for (int x; sent >> x;) chip.push_back(x);
    for (std::size_t voice = 0; voice < 3 && chip.size() == 32; ++voice)
      if (chip[7 * voice] + 256 * chip[7 * voice + 1] == want) return true;
  }
  return false;
}

TEST(JackMidi, NotesActBetweenScriptLinesAndAServerThatDiesIsToldAndLeavesNoCrash) {
  if (!kHaveEmulation) GTEST_SKIP() << "this build has no emulated board";
  testing::JackServer server(64);
  ASSERT_TRUE(server.Running()) << server.Error() << "\n" << server.Log();
  server.UseInThisProcess();  // the child inherits it
  Sandbox box;
  std::ofstream(box.root() / "midi.conf") << "";
  Sandbox::Running run = box.Start(
      {"--headless", "--realtime", "--port", "emulated", "--audio", "jack", "--midi-api", "jack",
       "--preset-dir", box.presets().string(), "--midi-map", (box.root() / "midi.conf").string()});
  // Whatever fails below, the program ends with the test.
  struct Ender {
    const Sandbox& box;
    Sandbox::Running& run;
    Outcome outcome;
    bool ended = false;
    Outcome End() {
      if (!ended) outcome = box.Wait(run, 20);
      ended = true;
      return outcome;
    }
    ~Ender() { End(); }
  } ender{box, run, {}, false};
  // It once ran into ctest's timeout: the guard says where, and ends the program, before that.
  HangGuard hang(run, std::chrono::seconds(100));

  {
    hang.Step("the program's MIDI port");
    JackKeyboard keys;
    ASSERT_TRUE(keys.Ok());
    ASSERT_TRUE(keys.ConnectTo("sidpanel-midi:sidpanel", 30)) << ReadBytes(run.err);
    hang.Step("a note to act while the program waits for its next line");
    // The program waits for its next line, no "wait" running: the note must act all the same.
    EXPECT_TRUE(PlayUntilAVoiceHas(run, keys, 72, 8910)) << ReadBytes(run.err);
  }

  // The server dies under the program: said, for MIDI and for the sound alike.
  hang.Step("the server's death to be told");
  server.Kill(SIGKILL);
  EXPECT_TRUE(Sandbox::WaitFor(run, "MIDI: the JACK server went away", 20)) << ReadBytes(run.err);
  EXPECT_TRUE(Sandbox::WaitFor(run, "was lost", 20)) << ReadBytes(run.err);
  hang.Step("the server to start again");
  ASSERT_TRUE(server.Restart()) << server.Error();
  hang.Step("the program's MIDI port to be back");
  EXPECT_TRUE(Sandbox::WaitFor(run, "MIDI: the JACK server is back", 20)) << ReadBytes(run.err);
  {
    JackKeyboard keys;
    ASSERT_TRUE(keys.Ok());
    ASSERT_TRUE(keys.ConnectTo("sidpanel-midi:sidpanel", 30)) << ReadBytes(run.err);
    hang.Step("a note through the reopened port");
    EXPECT_TRUE(PlayUntilAVoiceHas(run, keys, 76, 11226)) << ReadBytes(run.err);
  }
  // Dead again, and "Ende" saves and ends the program cleanly (it crashed in the MIDI library's
  // clean-up before).
  hang.Step("the second death to be told");
  server.Kill(SIGKILL);
  EXPECT_TRUE(WaitForTimes(run, "MIDI: the JACK server went away", 2)) << ReadBytes(run.err);
  hang.Step("the program to end after \"ende\"");
  Sandbox::Send(run, "ende\n");
  const Outcome out = ender.End();
  EXPECT_EQ(out.status, 0) << out.err;
}

// Asks `question` and waits (up to 20 s) for the answer's lines; empty when none came.
std::vector<std::string> Ask(const Sandbox::Running& run, const std::string& question,
                             std::size_t lines) {
  const std::size_t before = Answers(run).size();
  Sandbox::Send(run, question);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Answers(run).size() < before + lines && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto answers = Answers(run);
  if (answers.size() < before + lines) return {};
  return {answers.begin() + static_cast<std::ptrdiff_t>(before), answers.end()};
}

// An ASID player on the same server (each question after a short wait of the run, in which it
// takes what came from MIDI): a short stream into the port "sidpanel" of a headless run in
// real time plays on the emulated board, as the bus trace shows, and the stop gives the chip the
// panel's sound back.
TEST(JackMidi, AnAsidPlayersStreamReachesTheChipAndItsStopGivesThePanelsSoundBack) {
  if (!kHaveEmulation) GTEST_SKIP() << "this build has no emulated board";
  testing::JackServer server(64);
  ASSERT_TRUE(server.Running()) << server.Error() << "\n" << server.Log();
  server.UseInThisProcess();
  Sandbox box;
  std::ofstream(box.root() / "midi.conf") << "";
  Sandbox::Running run = box.Start(
      {"--headless", "--realtime", "--port", "emulated", "--wav", (box.root() / "out.wav").string(),
       "--midi-api", "jack", "--preset-dir", box.presets().string(), "--midi-map",
       (box.root() / "midi.conf").string(), "--bus-trace", box.traceFile().string()});
  struct Ender {
    const Sandbox& box;
    Sandbox::Running& run;
    Outcome outcome;
    bool ended = false;
    Outcome End() {
      if (!ended) outcome = box.Wait(run, 20);
      ended = true;
      return outcome;
    }
    ~Ender() { End(); }
  } ender{box, run, {}, false};

  // No LFO or step in between: what reaches the chip after start-up is the stream's. The player
  // connects once the program answers: a connection made while it was still starting up
  // carried nothing now and then (about one run in fifteen), the server saying it was made.
  ASSERT_EQ(Ask(run, "set cLFO1on 0\nget cLFO1on\n", 1).size(), 1u) << ReadBytes(run.err);
  JackKeyboard player;
  ASSERT_TRUE(player.Ok());
  ASSERT_TRUE(player.ConnectTo("sidpanel-midi:sidpanel", 30)) << ReadBytes(run.err);
  // Registers 0 = 0x34, 24 = 0x0F and the control register 4 closed and opened in one message.
  const std::vector<std::uint8_t> data = {0xF0, 0x2D, 0x4E, 0x01, 0x00, 0x00, 0x13, 0x00,
                                          0x00, 0x00, 0x00, 0x34, 0x0F, 0x40, 0x41, 0xF7};
  // A cycle the dummy server skips on a loaded machine reaches nobody: the stream goes out again
  // until the program has played it (the start again is harmless, a stream plays on).
  bool played = false;
  std::vector<std::string> answer;
  for (int sends = 0; sends < 20 && !played; ++sends) {
    player.Send({0xF0, 0x2D, 0x4C, 0xF7});
    player.Send(data);
    const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (const std::uint64_t before = player.Delivered();
         player.Delivered() == before && std::chrono::steady_clock::now() < due;)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int tries = 0; tries < 20 && !played; ++tries) {
      answer = Ask(run, "wait 10\nasid\n", 6);
      if (answer.empty()) break;
      played = answer[0] == "stream playing" && answer[1] != "played 0";
    }
  }
  ASSERT_TRUE(played) << ::testing::PrintToString(answer) << ReadBytes(run.err);
  const auto shown = Ask(run, "get sVolume\n", 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "15") << "the panel shows the stream";

  bool stopped = false;
  for (int sends = 0; sends < 20 && !stopped; ++sends) {
    player.Send({0xF0, 0x2D, 0x4D, 0xF7});
    for (int tries = 0; tries < 20 && !stopped; ++tries) {
      const auto answer = Ask(run, "wait 10\nasid\n", 6);
      if (answer.empty()) break;
      stopped = answer[0] == "stream stopped";
    }
  }
  EXPECT_TRUE(stopped) << ReadBytes(run.out);
  // The panel's sound as it is now (the steps' gate countdowns ran meanwhile), and the chip's.
  const auto images = Ask(run, "reg\nsent\n", 2);
  const Outcome out = ender.End();
  ASSERT_EQ(out.status, 0) << out.err;
  const StartUp start = ExpectedStartUp();
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[1], images[0]) << "the panel's sound is back on the chip";
  std::vector<int> own;
  std::istringstream reg(images[0]);
  for (int x; reg >> x;) own.push_back(x);

  // From the stream's first write: the stream's writes in its order (once or more, as often as it
  // was sent), then the panel's sound whole, then the silencing at the end.
  auto board = From(DecodeBoard(out.trace), DecodeBoard(start.trace).size());
  // What the LFO wrote before the script switched it off.
  board.erase(board.begin(), std::find(board.begin(), board.end(), Reg(0, 0x34)));
  const std::vector<std::string> stream = {Reg(0, 0x34), Reg(24, 0x0F), Reg(4, 0x40), Reg(4, 0x41)};
  ASSERT_GE(board.size(), stream.size() + 33) << out.err;
  const std::size_t tail = 33;  // 32 registers back, and register 24 silenced
  const std::size_t streamed = board.size() - tail;
  ASSERT_EQ(streamed % stream.size(), 0u) << ::testing::PrintToString(board);
  for (std::size_t i = 0; i < streamed; ++i) EXPECT_EQ(board[i], stream[i % stream.size()]) << i;
  const auto whole = Regs(own);
  EXPECT_EQ(std::vector<std::string>(board.begin() + static_cast<std::ptrdiff_t>(streamed),
                                     board.end() - 1),
            whole);
  EXPECT_EQ(board.back(), Reg(24, 0));
}

}  // namespace
}  // namespace sidpanel::e2e

namespace sidpanel::e2e {
namespace {

// The names a session's connections are kept by: a second program on the same server cannot have
// them and says so (never renamed without a word); --no-connect leaves the audio and the MIDI
// ports to the session.
TEST(JackNames, ASecondProgramSaysItsNamesAreTakenAndNoConnectConnectsNothing) {
  if (!kHaveEmulation) GTEST_SKIP() << "this build has no emulated board";
  testing::JackServer server(64);
  ASSERT_TRUE(server.Running()) << server.Error() << "\n" << server.Log();
  server.UseInThisProcess();
  Sandbox box;
  const std::vector<std::string> args = {"--headless",   "--realtime",  "--port",     "emulated",
                                         "--audio",      "jack",        "--midi-api", "jack",
                                         "--no-connect", "--preset-dir"};
  auto first = args;
  first.push_back(box.presets().string());
  Sandbox::Running one = box.Start(first, {server.EnvAssignment()}, "first");
  // Ended however the test ends: its guard kills it when the test returns early.
  JackKeyboard looker;
  ASSERT_TRUE(looker.Ok());
  // Every port it checks: they are made one after another, so one seen says nothing of the next.
  const char* const ports[] = {"sidpanel:outport 0", "sidpanel:outport 1",
                               "sidpanel-midi:sidpanel"};
  // Up to 30 s: a loaded or sanitized run starts slowly.
  const bool all = PollUntil([&] {
    return std::all_of(std::begin(ports), std::end(ports),
                       [&](const char* port) { return jack_port_by_name(looker.Client(), port); });
  });
  ASSERT_TRUE(all) << ReadBytes(one.err);
  for (const char* port : ports) {
    EXPECT_EQ(jack_port_connected(jack_port_by_name(looker.Client(), port)), 0) << port;
  }

  const fs::path other = box.root() / "other";
  fs::copy(box.presets(), other);
  auto second = args;
  second.push_back(other.string());
  const Outcome two = box.Exec(second, "wait 200\n");
  EXPECT_NE(two.err.find("JACK already has a client named 'sidpanel-midi' (another sidpanel?): "
                         "this one is 'sidpanel-midi-01'"),
            std::string::npos)
      << two.err;
  EXPECT_NE(two.err.find("JACK already has a client named 'sidpanel'"), std::string::npos)
      << two.err;
  EXPECT_EQ(ReadBytes(one.err).find("already has a client"), std::string::npos)
      << ReadBytes(one.err);
  ::kill(one.pid, SIGTERM);
  box.Wait(one, 20, false);
}

}  // namespace
}  // namespace sidpanel::e2e

namespace sidpanel::e2e {
namespace {

// A sound server that is not up yet when the program starts (started by the same session, or
// restarting): the program says it waits, then plays on it as soon as it is there.
TEST(JackAudio, AServerThatComesAfterTheProgramIsWaitedForAndPlayedOn) {
  if (!kHaveEmulation) GTEST_SKIP() << "this build has no emulated board";
  testing::JackServer server(64);
  ASSERT_TRUE(server.Running()) << server.Error() << "\n" << server.Log();
  server.UseInThisProcess();
  // Its name is known now; the program starts while no server of that name runs.
  server.Kill(SIGTERM);
  Sandbox box;
  Sandbox::Running run = box.Start({"--headless", "--realtime", "--port", "emulated", "--audio",
                                    "jack", "--preset-dir", box.presets().string()},
                                   {server.EnvAssignment()});
  ASSERT_TRUE(Sandbox::WaitFor(run, "emulated board: no sound yet:", 30)) << ReadBytes(run.err);
  EXPECT_TRUE(Sandbox::WaitFor(run, "waiting for it", 1)) << ReadBytes(run.err);
  // The headless run goes on meanwhile.
  Sandbox::Send(run, "set sVolume 15\nget sVolume\n");
  PollUntil([&] { return ReadBytes(run.out) == "15\n"; }, 20);
  EXPECT_EQ(ReadBytes(run.out), "15\n") << ReadBytes(run.err);

  ASSERT_TRUE(server.Restart()) << server.Error() << "\n" << server.Log();
  EXPECT_TRUE(Sandbox::WaitFor(run, "the sound device plays now (JACK", 30)) << ReadBytes(run.err);
  JackKeyboard looker;
  ASSERT_TRUE(looker.Ok());
  // Its ports are there and feed the system's playback, as a program started after the server's.
  const bool fed = PollUntil([&] {
    jack_port_t* port = jack_port_by_name(looker.Client(), "sidpanel:outport 0");
    return port != nullptr && jack_port_connected(port) > 0;
  });
  EXPECT_TRUE(fed) << ReadBytes(run.err);
  Sandbox::Send(run, "ende\n");
  const Outcome out = box.Wait(run, 20, false);
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.err.find("was lost"), std::string::npos) << out.err;
}

}  // namespace
}  // namespace sidpanel::e2e

namespace sidpanel::e2e {
namespace {

// A JACK client with one audio input: the loudest sample it has been given.
class JackEar {
 public:
  JackEar() {
    client_ = jack_client_open("sidpanel-test-ear", JackNoStartServer, nullptr);
    if (!client_) return;
    port_ = jack_port_register(client_, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client_, &JackEar::Process, this);
    ok_ = port_ && jack_activate(client_) == 0;
  }
  ~JackEar() {
    if (client_) jack_client_close(client_);
  }
  bool Ok() const { return ok_; }
  bool Listen(const char* port) { return jack_connect(client_, port, jack_port_name(port_)) == 0; }
  float Loudest() const { return loudest_.load(); }

 private:
  static int Process(jack_nframes_t frames, void* self) {
    auto* e = static_cast<JackEar*>(self);
    const auto* in = static_cast<const float*>(jack_port_get_buffer(e->port_, frames));
    float loudest = e->loudest_.load(std::memory_order_relaxed);
    for (jack_nframes_t i = 0; i < frames; ++i) loudest = std::max(loudest, std::abs(in[i]));
    e->loudest_.store(loudest, std::memory_order_relaxed);
    return 0;
  }

  jack_client_t* client_ = nullptr;
  jack_port_t* port_ = nullptr;
  bool ok_ = false;
  std::atomic<float> loudest_{0};
};

// The window shows before its sound server clients open (they take longer than the window to
// map); once they are open, MIDI from outside plays the chip, which is heard with the panel's
// sound that start-up loaded.
TEST(JackWindow, TheSoundAndMidiOpenedAfterTheWindowShowsPlayWhatComes) {
  if (!kHaveEmulation) GTEST_SKIP() << "this build has no emulated board";
  XServer x;
  if (!x.Up()) GTEST_SKIP() << "no Xvfb and xdotool to run the window on";
  testing::JackServer server(64);
  ASSERT_TRUE(server.Running()) << server.Error() << "\n" << server.Log();
  server.UseInThisProcess();
  Sandbox box;
  std::ofstream(box.root() / "midi.conf") << "";
  Sandbox::Running run =
      box.Start({"--port", "emulated", "--audio", "jack", "--midi-api", "jack", "--midi-map",
                 (box.root() / "midi.conf").string(), "--midi-mode", "mono", "--preset-dir",
                 box.presets().string()},
                {x.Display(), "QT_QPA_PLATFORM=xcb", server.EnvAssignment()}, "window");
  ASSERT_FALSE(MainWindowOf(x, run.pid).empty()) << "the window never appeared";
  JackEar ear;
  JackKeyboard keys;
  ASSERT_TRUE(ear.Ok() && keys.Ok());
  ASSERT_TRUE(keys.ConnectTo("sidpanel-midi:sidpanel", 30)) << ReadBytes(run.err);
  ASSERT_TRUE(PollUntil([&] { return ear.Listen("sidpanel:outport 0"); })) << ReadBytes(run.err);
  EXPECT_LT(ear.Loudest(), 0.01f) << "nothing plays before a note";
  // Played again until heard: the first may come while start-up still loads the panel.
  const bool heard = PollUntil([&] {
    keys.Send({0x90, 69, 100});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return ear.Loudest() > 0.01f;
  });
  EXPECT_TRUE(heard) << ReadBytes(run.err);
  const std::string err = ReadBytes(run.err);
  EXPECT_NE(err.find("audio: the sound card, opened once the window is up"), std::string::npos)
      << err;
  ::kill(run.pid, SIGTERM);
  box.Wait(run, 20, false);
}

}  // namespace
}  // namespace sidpanel::e2e
