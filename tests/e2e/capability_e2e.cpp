// SPDX-License-Identifier: GPL-2.0-or-later
// The program with file capabilities, run by a user without them: the capability it needs works,
// its absence is told with the fix, and a plugin path that user planted is never followed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/io.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"

namespace sidpanel::e2e {
namespace {

constexpr unsigned long kCapSysRawio = 1ul << 17;
const std::vector<std::string> kNobody = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                          "--clear-groups"};

std::map<std::string, unsigned long> Capabilities(const std::string& status) {
  std::map<std::string, unsigned long> caps;
  std::istringstream in(status);
  for (std::string line; std::getline(in, line);) {
    const auto colon = line.find(':');
    if (line.rfind("Cap", 0) != 0 || colon == std::string::npos) continue;
    caps[line.substr(0, colon)] = std::stoul(line.substr(colon + 1), nullptr, 16);
  }
  return caps;
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CapabilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file capabilities needs root";
    ASSERT_EQ(::chmod(box.root().c_str(), 0755), 0);
    ASSERT_EQ(::chown(box.presets().c_str(), 65534, 65534), 0);
    for (const auto& e : fs::directory_iterator(box.presets())) {
      ASSERT_EQ(::chown(e.path().c_str(), 65534, 65534), 0);
    }
    program = box.root() / "sidpanel";
    fs::copy_file(SIDPANEL_PROGRAM, program);
    fs::create_directories(box.root() / "plugins" / "generic");
    fs::copy_file(SIDPANEL_PLANTED_PLUGIN, box.root() / "plugins" / "generic" / "libplanted.so");
    if (Shell("setcap cap_sys_rawio+ep " + program.string()) != 0) {
      GTEST_SKIP() << "setcap failed (no file capabilities on this file system)";
    }
    // That the system honours file capabilities at all, shown with a harmless program.
    const fs::path cat = box.root() / "cat";
    fs::copy_file("/bin/cat", cat);
    ASSERT_EQ(Shell("setcap cap_sys_rawio+ep " + cat.string()), 0);
    const fs::path seen = box.root() / "cat-status.txt";
    Shell(kAsNobody + cat.string() + " /proc/self/status > " + seen.string());
    if ((Capabilities(ReadBytes(seen))["CapEff"] & kCapSysRawio) == 0) {
      GTEST_SKIP() << "a capable program run by nobody gets no capability here";
    }
  }

  // The plugin's record of one window run of `prog` as nobody, with the planted plugin on the
  // plugin path. Once the program says which chip link it has (or that it has none), Qt's start
  // follows; a TERM then ends the program right after Qt has made its application, which is
  // when Qt loads such plugins.
  std::string RunWithPlantedPlugin(const fs::path& prog, const std::string& port) {
    const fs::path record = box.root() / "record.txt";
    const fs::path err = box.root() / "planted-stderr.txt";
    fs::remove(record);
    std::ofstream(record).close();
    if (::chown(record.c_str(), 65534, 65534) != 0) ADD_FAILURE() << "chown " << record;
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    env.push_back("QT_PLUGIN_PATH=" + (box.root() / "plugins").string());
    env.push_back("QT_QPA_GENERIC_PLUGINS=planted");
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("PLANTED_PLUGIN_OUT=" + record.string());
    std::vector<std::string> argv = kNobody;
    for (const std::string& a : {prog.string(), std::string("--preset-dir"), box.presets().string(),
                                 std::string("--port"), port}) {
      argv.push_back(a);
    }
    std::vector<char*> cargv, cenv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    for (auto& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return "spawn failed";
    // Ended in every case, also when the marker never comes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    bool ended = false, signalled = false;
    while (!ended && std::chrono::steady_clock::now() < deadline) {
      ended = ::waitpid(pid, &status, WNOHANG) == pid;
      const std::string said = ReadBytes(err);
      if (!ended && !signalled &&
          (said.find("chip link:") != std::string::npos ||
           said.find("sidpanel: --port ") != std::string::npos)) {
        ::kill(pid, SIGTERM);
        signalled = true;
      }
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return "the program did not end: " + ReadBytes(err);
    }
    return ReadBytes(record);
  }

  static inline const std::string kAsNobody =
      "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups ";
  Sandbox box;
  fs::path program;
};

TEST_F(CapabilityTest, APlantedPluginNeverLoadsIntoTheCapableProgram) {
  // The same plant in a copy without capabilities: it loads, so the plant itself works (and
  // there it has neither a capability nor the port).
  const fs::path plain = box.root() / "sidpanel-plain";
  fs::copy_file(SIDPANEL_PROGRAM, plain);
  const std::string control = RunWithPlantedPlugin(plain, "none");
  ASSERT_EQ(control.find("did not end"), std::string::npos) << control;
  ASSERT_NE(control.find("ran"), std::string::npos) << "Qt did not load the plant: " << control;
  EXPECT_NE(control.find("port 0x378 refused"), std::string::npos) << control;

  for (const char* port : {"none", "direct:0x378", "direct"}) {
    SCOPED_TRACE(port);
    const std::string record = RunWithPlantedPlugin(program, port);
    ASSERT_EQ(record.find("did not end"), std::string::npos) << record;
    EXPECT_EQ(record.find("ran"), std::string::npos) << "the capable program loaded the plant:\n"
                                                     << record;
    // Were it ever loaded, it must have found nothing to abuse.
    EXPECT_EQ(record.find("port 0x378 reachable"), std::string::npos) << record;
    const auto caps = Capabilities(record);
    for (const auto& [set, value] : caps) EXPECT_EQ(value, 0u) << set << "\n" << record;
  }
}

TEST_F(CapabilityTest, NobodyRunningTheCapableCopyGetsThePortItNames) {
  // Asking for the range and giving it back touches no port.
  if (::ioperm(0x378, 3, 1) != 0) {
    GTEST_SKIP() << "this system refuses ioperm even to root (" << std::strerror(errno)
                 << "; a container's filter): no program gets a port here";
  }
  ::ioperm(0x378, 3, 0);
  // The script cannot be read, so the run ends before anything probes or writes the port: what
  // counts is that the capability was kept past the first drop and gave the port range.
  const Outcome run = box.Exec({"--headless", "--port", "direct:0x378", "--preset-dir",
                                box.presets().string(), "--script", "/nonexistent/script"},
                               "", kNobody, program);
  EXPECT_EQ(run.err.find("capabilities failed"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("CAP_SYS_RAWIO"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("chip link: direct I/O: 0x378"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("cannot read the script"), std::string::npos) << run.err;
}

// Without the file capability the user is told what is missing and both ways to fix it, and the
// run fails, whichever spelling of direct I/O was asked for.
TEST(NoCapabilityTest, DirectIoWithoutTheCapabilityNamesTheFixesAndFails) {
  if (::geteuid() != 0) GTEST_SKIP() << "running the program as nobody needs root";
  Sandbox box;
  ASSERT_EQ(::chmod(box.root().c_str(), 0755), 0);
  ASSERT_EQ(::chown(box.presets().c_str(), 65534, 65534), 0);
  for (const auto& e : fs::directory_iterator(box.presets())) {
    ASSERT_EQ(::chown(e.path().c_str(), 65534, 65534), 0);
  }
  const fs::path program = box.root() / "sidpanel";
  fs::copy_file(SIDPANEL_PROGRAM, program);
  for (const char* port : {"direct:0x378", "direct"}) {
    SCOPED_TRACE(port);
    const Outcome run =
        box.Exec({"--headless", "--port", port, "--preset-dir", box.presets().string()}, "state\n",
                 kNobody, program);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "") << "the script must not run on no chip";
    EXPECT_EQ(run.err.find("capabilities failed"), std::string::npos) << run.err;
    for (const std::string& told :
         {std::string("CAP_SYS_RAWIO"), "sudo setcap cap_sys_rawio+ep " + program.string(),
          std::string("--port ppdev"), std::string("modprobe parport_pc ppdev"),
          std::string("usermod -aG lp"), "--port " + std::string(port) + ": "}) {
      EXPECT_NE(run.err.find(told), std::string::npos) << told << "\n" << run.err;
    }
  }
  // Writing where no parallel port is listed is root's choice alone, also for a capable copy.
  const Outcome unsafe = box.Exec({"--headless", "--port", "direct:0x1F0", "--unsafe-port",
                                   "--preset-dir", box.presets().string()},
                                  "state\n", kNobody, program);
  EXPECT_EQ(unsafe.status, 2) << unsafe.err;
  EXPECT_NE(unsafe.err.find("--unsafe-port is for root alone"), std::string::npos) << unsafe.err;
}

}  // namespace
}  // namespace sidpanel::e2e
