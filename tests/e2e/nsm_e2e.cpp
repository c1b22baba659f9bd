// SPDX-License-Identifier: GPL-2.0-or-later
// The program in a session: a small session manager of the test's own (liblo, on a port of its
// own) drives a real-time headless run, and the window, through announce, open, save and the end.

#include <gtest/gtest.h>
#include <lo/lo.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"

namespace sidpanel::e2e {
namespace {

struct Received {
  std::string path;
  std::vector<std::string> texts;  // the string arguments, in order
  std::vector<int> numbers;        // the integer arguments, in order
  lo_address from = nullptr;       // the sender, for the answer
};

// A session manager with nothing but a socket: it collects what arrives and sends what the test
// says, from its own port.
class TestManager {
 public:
  TestManager() : server_(lo_server_new(nullptr, nullptr)) {
    lo_server_add_method(server_, nullptr, nullptr, &TestManager::Handle, this);
  }
  ~TestManager() {
    for (Received& r : received_) lo_address_free(r.from);
    lo_server_free(server_);
  }
  std::string Url() const {
    return "osc.udp://127.0.0.1:" + std::to_string(lo_server_get_port(server_)) + "/";
  }
  lo_server Server() const { return server_; }

  // Waits up to 20 s for a message with this path (and, for /reply and /error, this first
  // argument); nullptr when none came.
  const Received* WaitFor(const std::string& path, const std::string& first = {}) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      for (std::size_t i = seen_; i < received_.size(); ++i) {
        const Received& r = received_[i];
        if (r.path == path && (first.empty() || (!r.texts.empty() && r.texts[0] == first))) {
          seen_ = i + 1;
          return &r;
        }
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return nullptr;
      lo_server_recv_noblock(server_, static_cast<int>(left.count()));
    }
  }

 private:
  static int Handle(const char* path, const char* types, lo_arg** argv, int argc, lo_message m,
                    void* self) {
    Received r;
    r.path = path;
    for (int i = 0; i < argc; ++i) {
      // The arguments lie as the wire packs them, not aligned for lo_arg: read their bytes.
      const char* bytes = reinterpret_cast<const char*>(argv[i]);
      if (types[i] == 's') r.texts.emplace_back(bytes);
      if (types[i] == 'i') {
        std::int32_t n;
        std::memcpy(&n, bytes, sizeof n);
        r.numbers.push_back(n);
      }
    }
    const lo_address source = lo_message_get_source(m);
    r.from = lo_address_new(lo_address_get_hostname(source), lo_address_get_port(source));
    static_cast<TestManager*>(self)->received_.push_back(std::move(r));
    return 0;
  }

  lo_server server_;
  std::vector<Received> received_;
  std::size_t seen_ = 0;
};

// Ends the program however the test ends.
struct Ender {
  Sandbox::Running& run;
  ~Ender() {
    if (run.pid > 0 && ::waitpid(run.pid, nullptr, WNOHANG) == 0) {
      ::kill(run.pid, SIGKILL);
      ::waitpid(run.pid, nullptr, 0);
    }
  }
};

// Waits until the program's standard output ends with `answer` (its last answers, whole lines).
// Matching a bare number anywhere in its output or log would pass before the command was read.
bool WaitForAnswer(const Sandbox::Running& run, const std::string& answer) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string out = ReadBytes(run.out);
    if (out == answer || (out.size() > answer.size() && out.ends_with(answer) &&
                          out[out.size() - answer.size() - 1] == '\n')) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

int Volume(const fs::path& slot) {
  return ReadNumbers(slot).at(24) & 15;
}

TEST(NsmSession, AnnounceOpenSaveAndTheEnd) {
  Sandbox box;
  TestManager manager;
  const fs::path place = box.root() / "Studio" / "sidpanel.nTEST";
  Sandbox::Running run = box.Start({"--headless", "--realtime", "--port", "none"},
                                   {"NSM_URL=" + manager.Url()}, "nsm");
  Ender ender{run};

  const Received* announce = manager.WaitFor("/nsm/server/announce");
  ASSERT_NE(announce, nullptr) << ReadBytes(run.err);
  ASSERT_EQ(announce->texts.size(), 3u);
  EXPECT_EQ(announce->texts[0], "sidpanel");
  EXPECT_EQ(announce->texts[2], "sidpanel");
  EXPECT_EQ(announce->numbers, (std::vector<int>{1, 2, run.pid}));
  const lo_address client = announce->from;
  lo_send_from(client, manager.Server(), LO_TT_IMMEDIATE, "/reply", "ssss", "/nsm/server/announce",
               "welcome", "test manager", ":server-control:");
  lo_send_from(client, manager.Server(), LO_TT_IMMEDIATE, "/nsm/client/open", "sss", place.c_str(),
               "Studio", "nTEST");

  // A new place is made and filled with the factory sounds before the answer.
  ASSERT_NE(manager.WaitFor("/reply", "/nsm/client/open"), nullptr) << ReadBytes(run.err);
  for (const char* name : {"1.6581", "9.6581", "Default.SQF"}) {
    EXPECT_EQ(ReadBytes(place / name), ReadBytes(fs::path(SIDPANEL_SHIPPED_PRESETS) / name))
        << name;
  }
  EXPECT_TRUE(Sandbox::WaitFor(run, "sounds: " + place.string() + " (the session's)"))
      << ReadBytes(run.err);

  // "save" saves as "Ende" does, and the program goes on.
  const int shipped = Volume(place / "1.6581");
  const int edited = shipped == 3 ? 4 : 3;
  Sandbox::Send(run, "set sVolume " + std::to_string(edited) + "\nget sVolume.Value\n");
  ASSERT_TRUE(WaitForAnswer(run, std::to_string(edited) + "\n")) << ReadBytes(run.out);
  lo_send_from(client, manager.Server(), LO_TT_IMMEDIATE, "/nsm/client/save", "");
  ASSERT_NE(manager.WaitFor("/reply", "/nsm/client/save"), nullptr) << ReadBytes(run.err);
  EXPECT_EQ(Volume(place / "1.6581"), edited);
  EXPECT_TRUE(fs::exists(place / "Default.SQF"));
  EXPECT_EQ(::waitpid(run.pid, nullptr, WNOHANG), 0) << "the save ended the program";

  // Anyone but the manager is not listened to: a "save" from another port changes nothing. (The
  // manager's second "open", refused, comes after it, so its answer means the other was read.)
  Sandbox::Send(run, "set sVolume 5\nget sVolume.Value\n");
  ASSERT_TRUE(WaitForAnswer(run, "5\n")) << ReadBytes(run.out);
  lo_server stranger = lo_server_new(nullptr, nullptr);
  lo_send_from(client, stranger, LO_TT_IMMEDIATE, "/nsm/client/save", "");
  lo_send_from(client, manager.Server(), LO_TT_IMMEDIATE, "/nsm/client/open", "sss", place.c_str(),
               "Studio", "nTEST");
  EXPECT_NE(manager.WaitFor("/error", "/nsm/client/open"), nullptr);
  EXPECT_EQ(lo_server_recv_noblock(stranger, 0), 0) << "the stranger got an answer";
  lo_server_free(stranger);
  EXPECT_EQ(Volume(place / "1.6581"), edited);

  // SIGTERM from the session ends the program as closing the window does: nothing more saved.
  ::kill(run.pid, SIGTERM);
  const Outcome end = box.Wait(run, 20, false);
  EXPECT_EQ(end.status, 128 + SIGTERM) << end.err;
  EXPECT_EQ(Volume(place / "1.6581"), edited);
}

// An existing session place keeps its sounds and its own controller bindings.
TEST(NsmSession, AnExistingPlaceKeepsItsSoundsAndSettings) {
  Sandbox box;
  TestManager manager;
  const fs::path place = box.root() / "sidpanel.nOLD";
  fs::copy(box.presets(), place);
  std::ofstream(place / "midi.conf") << "20 sVolume\n";
  Sandbox::Running run = box.Start({"--headless", "--realtime", "--port", "none"},
                                   {"NSM_URL=" + manager.Url()}, "nsm-old");
  Ender ender{run};
  const Received* announce = manager.WaitFor("/nsm/server/announce");
  ASSERT_NE(announce, nullptr) << ReadBytes(run.err);
  lo_send_from(announce->from, manager.Server(), LO_TT_IMMEDIATE, "/nsm/client/open", "sss",
               place.c_str(), "Old", "nOLD");
  ASSERT_NE(manager.WaitFor("/reply", "/nsm/client/open"), nullptr) << ReadBytes(run.err);
  // The session's midi.conf binds CC 20 (unbound elsewhere) to the volume.
  Sandbox::Send(run, "set sVolume 9\nget sVolume.Value\nmidi B0 14 00\nget sVolume.Value\n");
  EXPECT_TRUE(Sandbox::WaitFor(run, "9\n0\n")) << ReadBytes(run.out) << ReadBytes(run.err);
  ::kill(run.pid, SIGTERM);
  box.Wait(run, 20, false);
}

// The window in a session, on an X server of the test's own: the same announce and open, a save
// that writes the sequence and leaves the window open, and SIGTERM ending it as closing does.
TEST(NsmSession, TheWindowJoinsSavesAndEndsOnSigterm) {
  XServer x;
  if (!x.Up()) GTEST_SKIP() << "no Xvfb and xdotool to run the window on";
  Sandbox box;
  TestManager manager;
  const fs::path place = box.root() / "sidpanel.nWIN";
  Sandbox::Running run =
      box.Start({"--port", "none"},
                {"NSM_URL=" + manager.Url(), x.Display(), "QT_QPA_PLATFORM=xcb"}, "nsm-window");
  Ender ender{run};
  const Received* announce = manager.WaitFor("/nsm/server/announce");
  ASSERT_NE(announce, nullptr) << ReadBytes(run.err);
  EXPECT_EQ(announce->numbers, (std::vector<int>{1, 2, run.pid}));
  const lo_address client = announce->from;
  lo_send_from(client, manager.Server(), LO_TT_IMMEDIATE, "/nsm/client/open", "sss", place.c_str(),
               "Win", "nWIN");
  ASSERT_NE(manager.WaitFor("/reply", "/nsm/client/open"), nullptr) << ReadBytes(run.err);
  EXPECT_EQ(ReadBytes(place / "1.6581"), ReadBytes(fs::path(SIDPANEL_SHIPPED_PRESETS) / "1.6581"));
  ASSERT_FALSE(MainWindowOf(x, run.pid).empty())
      << "the window never appeared" << ReadBytes(run.err);

  // Whatever the window loaded, "save" writes the sequence back, and the window stays.
  fs::remove(place / "Default.SQF");
  lo_send_from(client, manager.Server(), LO_TT_IMMEDIATE, "/nsm/client/save", "");
  ASSERT_NE(manager.WaitFor("/reply", "/nsm/client/save"), nullptr) << ReadBytes(run.err);
  EXPECT_TRUE(fs::exists(place / "Default.SQF"));
  EXPECT_EQ(::waitpid(run.pid, nullptr, WNOHANG), 0) << "the save ended the program";

  // SIGTERM saves nothing more.
  fs::remove(place / "Default.SQF");
  ::kill(run.pid, SIGTERM);
  const Outcome end = box.Wait(run, 20, false);
  EXPECT_EQ(end.status, 128 + SIGTERM) << end.err;
  EXPECT_FALSE(fs::exists(place / "Default.SQF"));
}

}  // namespace
}  // namespace sidpanel::e2e
