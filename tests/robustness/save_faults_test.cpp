// SPDX-License-Identifier: GPL-2.0-or-later
// Saves that go wrong, driven the way the user meets them: "Ende" and the preset buttons, with the
// disk full, the directory unwritable, a write that fails, and the process killed between writing
// the new file and putting it in place. Afterwards every file is the old one or the new one,
// whole; the user was told which file; a failed "Ende" does not end; a failed preset switch keeps
// the sound and the slot; and once the fault is gone, pressing again saves.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/system.h"
#include "base/atomic_file.h"
#include "fakes.h"
#include "panel/sound_mapping.h"
#include "preset_dir.h"
#include "soundfiles/number_file.h"

namespace sidpanel::robustness {
namespace {

using sidpanel::testing::BusLog;
using sidpanel::testing::CollectingErrors;
using sidpanel::testing::QueuedPump;
using sidpanel::testing::RecordingClock;
using sidpanel::testing::RecordingPort;

// One started system on a preset directory, with the fakes around it.
struct Rig {
  explicit Rig(const fs::path& dir) : system(port, clock, pump, errors, dir) {
    system.OnQuit([this] { ++quits; });
    system.panel().RaiseLoad();
  }
  Panel& panel() { return system.panel(); }
  void Set(const std::string& name, int value) {
    ASSERT_TRUE(panel().UserSetValue(panel().Get(name), value)) << name;
  }
  void Click(const std::string& name) { ASSERT_TRUE(panel().UserClick(panel().Get(name))) << name; }
  void Type(const std::string& name, const std::string& text) {
    ASSERT_TRUE(panel().UserType(panel().Get(name), text)) << name;
  }
  // An edited sound and an edited sequence, so that every save has something new to write.
  void Edit() {
    Set("sVolume", 9);
    Set("VCO1_F", 1234);
    Type("tMin", "3");
  }
  std::vector<int> SoundControls() {
    std::vector<int> values;
    for (const auto& f : SoundFields()) values.push_back(panel().Value(panel().Get(f.name)));
    return values;
  }
  bool Told(const fs::path& file) const {
    for (const auto& m : errors.messages) {
      if (m.find(file.string()) != std::string::npos) return true;
    }
    return false;
  }

  BusLog log;
  RecordingPort port{log};
  RecordingClock clock{log};
  QueuedPump pump;
  CollectingErrors errors;
  System system;
  int quits = 0;
};

std::vector<std::uint8_t> Numbers(const std::string& text, std::size_t count) {
  std::vector<std::uint8_t> values(count);
  std::istringstream in(text);
  EXPECT_FALSE(ReadNumberFields(in, values).has_value());
  return values;
}

// Everything in `dir` that is none of the ten sound files: left-over temporaries.
std::vector<std::string> Strays(const fs::path& dir) {
  std::vector<std::string> strays;
  for (const auto& [name, bytes] : Snapshot(dir)) {
    if (name != "Default.SQF" && name != "names.txt" &&
        !(name.size() == 6 && name.substr(1) == ".6581")) {
      strays.push_back(name);
    }
  }
  return strays;
}

// ---------------------------------------------------------------------------------------------
// Faults that can be put in place and taken away again while the program runs.

class TmpfsMount {
 public:
  explicit TmpfsMount(const fs::path& at) : at_(at) {
    fs::create_directories(at_);
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=1m") == 0;
    if (!mounted_) reason_ = std::strerror(errno);
  }
  ~TmpfsMount() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  const std::string& Reason() const { return reason_; }
  bool Remount(bool readOnly) {
    return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | (readOnly ? MS_RDONLY : 0),
                   "size=1m") == 0;
  }

 private:
  fs::path at_;
  bool mounted_ = false;
  std::string reason_;
};

struct Place {
  fs::path root;  // the directory the preset directory lives in
  fs::path presets;
  TmpfsMount* mount = nullptr;
};

struct Fault {
  const char* name;
  bool needsOwnFileSystem;
  std::function<void(Place&)> inject, remove;
};

void PrintTo(const Fault& f, std::ostream* os) {
  *os << f.name;
}

void FillUp(const fs::path& filler) {
  std::FILE* f = std::fopen(filler.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::setvbuf(f, nullptr, _IONBF, 0);
  const std::string block(4096, 'x');
  while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
  }
  while (std::fwrite("x", 1, 1, f) == 1) {
  }
  std::fclose(f);
}

const Fault kFaults[] = {
    {"WriteFails", false,
     [](Place&) { SetAtomicWriteHookForTesting([](const fs::path&) { return false; }); },
     [](Place&) { SetAtomicWriteHookForTesting({}); }},
    {"DiskFull", true, [](Place& p) { FillUp(p.root / "filler"); },
     [](Place& p) { fs::remove(p.root / "filler"); }},
    {"DirectoryReadOnly", true, [](Place& p) { ASSERT_TRUE(p.mount->Remount(true)); },
     [](Place& p) { ASSERT_TRUE(p.mount->Remount(false)); }},
    // As root no permission bit stops a write; a directory that has become a file does.
    {"DirectoryIsAFile", false,
     [](Place& p) {
       fs::rename(p.presets, p.root / "moved-away");
       std::ofstream(p.presets) << "not a directory\n";
     },
     [](Place& p) {
       fs::remove(p.presets);
       fs::rename(p.root / "moved-away", p.presets);
     }},
};

class SaveFaultTest : public ::testing::TestWithParam<Fault> {
 protected:
  void SetUp() override {
    place_.root = temp_.path() / "disk";
    if (GetParam().needsOwnFileSystem) {
      mount_ = std::make_unique<TmpfsMount>(place_.root);
      if (!mount_->Mounted()) {
        GTEST_SKIP() << "mounting a small tmpfs failed (" << mount_->Reason()
                     << "); the WriteFails case covers the same path";
      }
      place_.mount = mount_.get();
    }
    place_.presets = place_.root / "Presets";
    CopyShippedPresets(place_.presets);
    shipped_ = Snapshot(place_.presets);
  }
  void TearDown() override {
    SetAtomicWriteHookForTesting({});
    if (mount_ && mount_->Mounted()) mount_->Remount(false);
  }

  void Inject() { ASSERT_NO_FATAL_FAILURE(GetParam().inject(place_)); }
  void Remove() { ASSERT_NO_FATAL_FAILURE(GetParam().remove(place_)); }
  // Nothing was written half and nothing is left lying about: all ten files as shipped.
  void ExpectUntouched() {
    EXPECT_EQ(Snapshot(place_.presets), shipped_);
    EXPECT_TRUE(Strays(place_.presets).empty());
  }

  TempDir temp_{"save-fault"};
  std::unique_ptr<TmpfsMount> mount_;
  Place place_;
  std::map<std::string, std::string> shipped_;
};

TEST_P(SaveFaultTest, EndeThatCannotSaveDoesNotEndAndLosesNothing) {
  Rig rig(place_.presets);
  rig.Edit();
  ASSERT_TRUE(rig.errors.messages.empty());
  ASSERT_NO_FATAL_FAILURE(Inject());
  rig.log.Clear();

  rig.Click("kEnde");
  EXPECT_TRUE(rig.system.EndeFailed());
  EXPECT_FALSE(rig.system.Quit());
  EXPECT_EQ(rig.quits, 0);
  EXPECT_TRUE(rig.Told(rig.system.presets().SlotFile(1)));
  EXPECT_TRUE(rig.Told(rig.system.SequenceFile()));
  EXPECT_TRUE(rig.log.RegisterWrites().empty()) << "a failed Ende must not silence the chip";
  const Image sound = rig.system.image().RegisterImage();

  ASSERT_NO_FATAL_FAILURE(Remove());
  ExpectUntouched();

  // The fault is gone: the same button now saves the same sound and ends.
  rig.errors.messages.clear();
  rig.Click("kEnde");
  EXPECT_FALSE(rig.system.EndeFailed());
  EXPECT_EQ(rig.quits, 1);
  EXPECT_TRUE(rig.errors.messages.empty());
  const auto files = Snapshot(place_.presets);
  EXPECT_EQ(files.at("1.6581"), FormatNumberLines(sound));
  const auto sequence = Numbers(files.at("Default.SQF"), 1024);
  EXPECT_EQ(sequence[38], 3) << "the typed lower bound";
  EXPECT_TRUE(Strays(place_.presets).empty());
}

TEST_P(SaveFaultTest, PresetSwitchThatCannotSaveKeepsTheSoundAndTheSlot) {
  Rig rig(place_.presets);
  rig.Edit();
  const std::vector<int> controls = rig.SoundControls();
  const Image sent = rig.system.image().SentImage();
  ASSERT_NO_FATAL_FAILURE(Inject());
  rig.log.Clear();

  rig.Set("PS3", 1);
  EXPECT_EQ(rig.system.presets().CurrentPreset, 1);
  EXPECT_EQ(rig.panel().Value(rig.panel().Get("PS1")), 1);
  EXPECT_EQ(rig.panel().Value(rig.panel().Get("PS3")), 0);
  EXPECT_EQ(rig.SoundControls(), controls);
  EXPECT_EQ(rig.system.image().SentImage(), sent);
  EXPECT_TRUE(rig.log.RegisterWrites().empty());
  EXPECT_TRUE(rig.Told(rig.system.presets().SlotFile(1)));

  ASSERT_NO_FATAL_FAILURE(Remove());
  ExpectUntouched();

  rig.Set("PS3", 1);
  EXPECT_EQ(rig.system.presets().CurrentPreset, 3);
  const auto slot1 = Numbers(testing::FileBytes(rig.system.presets().SlotFile(1)), 32);
  EXPECT_EQ(slot1[24] & 0x0F, 9) << "the edited volume went into slot 1";
  EXPECT_EQ(slot1[0] + 256 * slot1[1], 1234);
  EXPECT_EQ(testing::FileBytes(rig.system.presets().SlotFile(3)), shipped_.at("3.6581"));
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveFault, OnlyTheSequenceFailing) {
  TempDir temp("save-fault-sequence");
  CopyShippedPresets(temp.path());
  const auto shipped = Snapshot(temp.path());
  Rig rig(temp.path());
  rig.Edit();
  SetAtomicWriteHookForTesting([](const fs::path& t) {
    return t.filename().string().find("Default.SQF") == std::string::npos;
  });
  rig.Click("kEnde");
  SetAtomicWriteHookForTesting({});

  EXPECT_TRUE(rig.system.EndeFailed());
  EXPECT_EQ(rig.quits, 0);
  EXPECT_TRUE(rig.Told(rig.system.SequenceFile()));
  EXPECT_FALSE(rig.Told(rig.system.presets().SlotFile(1)));
  const auto files = Snapshot(temp.path());
  EXPECT_EQ(files.at("1.6581"), FormatNumberLines(rig.system.image().RegisterImage()));
  EXPECT_EQ(files.at("Default.SQF"), shipped.at("Default.SQF"));

  rig.Click("kEnde");
  EXPECT_EQ(rig.quits, 1);
  EXPECT_EQ(Numbers(testing::FileBytes(rig.system.SequenceFile()), 1024)[38], 3);
}

// ---------------------------------------------------------------------------------------------
// The process killed after the new file is written and flushed, before it replaces the old one.

struct Crash {
  const char* name;
  std::function<void(Rig&)> action;
  const char* killedAt;              // the save that never finishes
  std::vector<const char*> renewed;  // files whose save finished before it
};

const Crash kCrashes[] = {
    {"EndeAtThePreset", [](Rig& r) { r.Click("kEnde"); }, "1.6581", {}},
    {"EndeAtTheSequence", [](Rig& r) { r.Click("kEnde"); }, "Default.SQF", {"1.6581"}},
    {"PresetSwitch", [](Rig& r) { r.Set("PS3", 1); }, "1.6581", {}},
};

void PrintTo(const Crash& c, std::ostream* os) {
  *os << c.name;
}

class CrashDuringSaveTest : public ::testing::TestWithParam<Crash> {};

TEST_P(CrashDuringSaveTest, LeavesOldOrNewFilesWholeAndTheNextStartIsClean) {
  const Crash& crash = GetParam();
  // What the same session writes when nothing goes wrong.
  TempDir reference("crash-reference");
  CopyShippedPresets(reference.path());
  const auto shipped = Snapshot(reference.path());
  {
    Rig rig(reference.path());
    rig.Edit();
    crash.action(rig);
  }
  const auto completed = Snapshot(reference.path());
  ASSERT_NE(completed.at(crash.killedAt), shipped.at(crash.killedAt));

  TempDir dir("crash");
  CopyShippedPresets(dir.path());
  EXPECT_EXIT(
      {
        Rig rig(dir.path());
        rig.Edit();
        const std::string victim = std::string(".") + crash.killedAt;
        SetAtomicWriteHookForTesting([victim](const fs::path& temporary) {
          if (temporary.filename().string().rfind(victim, 0) == 0) ::kill(::getpid(), SIGKILL);
          return true;
        });
        crash.action(rig);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGKILL), "");

  const auto after = Snapshot(dir.path());
  for (const auto& [name, bytes] : shipped) {
    bool renewed = false;
    for (const char* r : crash.renewed) renewed = renewed || name == r;
    EXPECT_EQ(after.at(name), renewed ? completed.at(name) : bytes) << name;
  }
  // The one left-over is the killed save's temporary, whole: the new contents were complete.
  const auto strays = Strays(dir.path());
  ASSERT_EQ(strays.size(), 1u);
  EXPECT_EQ(after.at(strays[0]), completed.at(crash.killedAt));

  // The next start reads the old files without a complaint.
  Rig restarted(dir.path());
  EXPECT_TRUE(restarted.errors.messages.empty());
  EXPECT_EQ(restarted.system.presets().CurrentPreset, 1);
}

INSTANTIATE_TEST_SUITE_P(Kills, CrashDuringSaveTest, ::testing::ValuesIn(kCrashes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sidpanel::robustness
