// The program with file capabilities, run by a user without them, under a plugin path that user
// planted: the plugin Qt loads must find no capability left, with and without --port direct.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "e2e_support.h"

namespace sidpanel::e2e {
namespace {

constexpr unsigned long kCapSysRawio = 1ul << 17;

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

  // The plugin's record of one run of the capable program as nobody.
  std::string RunWithPlantedPlugin(const std::string& args) {
    const fs::path record = box.root() / "record.txt";
    fs::remove(record);
    std::ofstream(record).close();
    if (::chown(record.c_str(), 65534, 65534) != 0) ADD_FAILURE() << "chown " << record;
    Shell("env QT_PLUGIN_PATH=" + (box.root() / "plugins").string() +
          " QT_QPA_GENERIC_PLUGINS=planted QT_QPA_PLATFORM=offscreen PLANTED_PLUGIN_OUT=" +
          record.string() + " timeout 20 " + kAsNobody + program.string() + " --preset-dir " +
          box.presets().string() + " " + args + " > /dev/null 2>&1");
    return ReadBytes(record);
  }

  static inline const std::string kAsNobody =
      "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups ";
  Sandbox box;
  fs::path program;
};

TEST_F(CapabilityTest, APlantedPluginRunsWithoutAnyCapability) {
  const std::string record = RunWithPlantedPlugin("--port none");
  ASSERT_NE(record.find("ran"), std::string::npos) << "Qt did not load the planted plugin";
  const auto caps = Capabilities(record);
  for (const char* set : {"CapEff", "CapPrm", "CapInh", "CapAmb"}) {
    ASSERT_TRUE(caps.count(set)) << record;
    EXPECT_EQ(caps.at(set), 0u) << set << "\n" << record;
  }
}

TEST_F(CapabilityTest, DirectIoDropsItsCapabilityBeforeQtToo) {
  // Only when the plugin is known to end the program inside Qt's start-up, before the window's
  // start-up would probe the legacy port addresses of this machine.
  ASSERT_NE(RunWithPlantedPlugin("--port none").find("ran"), std::string::npos);
  const std::string record = RunWithPlantedPlugin("--port direct");
  ASSERT_NE(record.find("ran"), std::string::npos) << record;
  const auto caps = Capabilities(record);
  EXPECT_EQ(caps.at("CapEff"), 0u) << record;
  EXPECT_EQ(caps.at("CapPrm"), 0u) << record;
}

}  // namespace
}  // namespace sidpanel::e2e
