// SPDX-License-Identifier: GPL-2.0-or-later
// The preset slot files and the sequence file as the system writes and reads them: exact bytes,
// what a reader accepts, the reports for bad files, and the preset buttons' save-then-load.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/sequence_file.h"
#include "app/system.h"
#include "base/atomic_file.h"
#include "fakes.h"

namespace sidpanel {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Writes = std::vector<std::pair<int, int>>;

// Expected file contents are built here, apart from the system's own writer, so comparing against
// them checks every byte. {7, 255} gives "7\r\n255\r\n".
std::string Text(const Bytes& values) {
  std::string s;
  for (const std::uint8_t v : values) s += std::to_string(v) + "\r\n";
  return s;
}

// Fields come without line ends so that a test can replace or drop one entry; Join then puts the
// ends back. Join(Lines(v)) equals Text(v).
std::vector<std::string> Lines(const Bytes& values) {
  std::vector<std::string> lines;
  for (const std::uint8_t v : values) lines.push_back(std::to_string(v));
  return lines;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// A sound the panel can show as it is: pulse-width high bytes up to 15, cutoff low bits up to 7,
// no test bits, gates closed; registers 25 to 31 hold bytes no control shows.
Bytes PanelSound(int seed) {
  Bytes b(32);
  // The factor 41 is odd, so the 32 bytes differ from each other before masking, and two small
  // seeds differ in every unmasked register. A byte that lands in the wrong register or comes from
  // the wrong slot therefore shows. Seed 1 starts with 18, seed 5 with 70.
  for (int r = 0; r < 32; ++r) b[r] = static_cast<std::uint8_t>(r * 41 + seed * 13 + 5);
  for (const int r : {3, 10, 17}) b[r] &= 0x0F;
  b[21] &= 0x07;
  // 0xF6 clears bit 0, the gate, and bit 3, the test bit, in the three voices' control registers.
  for (const int r : {4, 11, 18}) b[r] &= 0xF6;
  return b;
}

// The golden sequence: valid triggers, bounds 2 and 12, rows 38 to 63 of every step distinct bytes.
Bytes GoldenSequence() {
  Bytes v;
  for (int s = 0; s < kSteps; ++s) {
    // Seeds 20 to 35 stay clear of the 1 to 9 used for the preset slots, so a step's sound cannot
    // pass for a preset's.
    Bytes c = PanelSound(s + 20);
    c.resize(kRows);
    // Rows 32 to 37. Step 3 gets 1, 3, 0, 1, 1, 5; the preset switch test depends on these values
    // to have gates open.
    const std::uint8_t triggers[6] = {static_cast<std::uint8_t>(s % 2),      3, 0, 1,
                                      static_cast<std::uint8_t>(s % 3 == 0), 5};
    std::copy(std::begin(triggers), std::end(triggers), c.begin() + 32);
    // The result runs from 217 (step 0, row 38) down to 27 (step 15, row 63), so nothing wraps
    // around.
    for (int r = 38; r < kRows; ++r) c[r] = static_cast<std::uint8_t>(255 - s * 11 - r);
    // The bounds are taken from step 0 alone. Its row 39 would otherwise be 216, over the limit of
    // 15, and would not read back unchanged. Other steps keep such bytes as they are: step 1 has
    // 205 in row 39.
    if (s == 0) {
      c[38] = 2;
      c[39] = 12;
    }
    v.insert(v.end(), c.begin(), c.end());
  }
  return v;
}

// The files are laid out in SetUp, but the system is built only when a test calls Start, so a test
// can change or remove files first and see how start-up deals with them.
class SoundFilesTest : public ::testing::Test, protected testing::FakeRig {
 protected:
  void SetUp() override {
    dir = testing::FreshTestDir("sidpanel-files");
    for (int n = 1; n <= 9; ++n) Put(std::to_string(n) + ".6581", Text(PanelSound(n)));
    Put("Default.SQF", Text(GoldenSequence()));
  }
  void TearDown() override {
    // The hook is global and would carry over into the next test. Clearing it here also covers a
    // test that an ASSERT ended early.
    SetAtomicWriteHookForTesting(nullptr);
    sys.reset();
    fs::remove_all(dir);
  }
  // Start-up reads slot 1 and Default.SQF, so both must be in their wanted state before this call.
  // Only the log is cleared afterwards; reports made during start-up stay in errors for the tests
  // to check.
  void Start() {
    sys = std::make_unique<System>(port, clock, pump, errors, dir);
    panel().RaiseLoad();
    log.Clear();
  }

  void Put(const std::string& file, const std::string& text) { testing::PutFile(dir / file, text); }
  std::string Slurp(const fs::path& path) { return testing::FileBytes(path); }
  std::string Slurp(const char* file) { return testing::FileBytes(dir / file); }

  Panel& panel() { return sys->panel(); }
  StepSequencer& seq() { return sys->sequencer(); }
  // This is a reference to the live registers. A test that compares before and after must copy it
  // into an Image.
  const Image& image() { return sys->image().RegisterImage(); }
  Bytes ImageBytes() { return {image().begin(), image().end()}; }
  // Steps follow one another in the order of the file, without the clipboard column, so the result
  // compares directly with GoldenSequence.
  Bytes StoreBytes() {
    Bytes v;
    for (int s = 0; s < kSteps; ++s) {
      v.insert(v.end(), seq().PatternStore()[s].begin(), seq().PatternStore()[s].end());
    }
    return v;
  }
  ControlId Id(const char* name) { return panel().Get(name); }
  // A failing ASSERT returns only from this helper; the test goes on after it, with the failure
  // recorded.
  void Click(const char* name) { ASSERT_TRUE(panel().UserClick(Id(name))); }
  void Set(const char* name, int value) { ASSERT_TRUE(panel().UserSetValue(Id(name), value)); }
  std::string AllReports() {
    std::string all;
    for (const auto& m : errors.messages) all += m + "\n";
    return all;
  }

  fs::path dir;
  std::unique_ptr<System> sys;
};

// --- Written bytes ----------------------------------------------------------------------------

TEST_F(SoundFilesTest, SavesWriteOneDecimalALineEachEndedByCrLf) {
  Start();
  sys->image().SetSound(Image{});
  ASSERT_TRUE(sys->presets().SavePreset(4));
  std::string zeros;
  for (int i = 0; i < 32; ++i) zeros += "0\r\n";
  EXPECT_EQ(Slurp("4.6581"), zeros);
  EXPECT_EQ(zeros.size(), 96u);

  for (int r = 0; r < 32; ++r)
    sys->image().SetRegister(r, static_cast<std::uint8_t>(r == 0 ? 255 : r == 1 ? 7 : 0));
  ASSERT_TRUE(sys->presets().SavePreset(4));
  // Numbers are not padded: the two changed lines take 5 and 3 bytes in place of 3 each, and
  // substr(6) drops the two zero lines they replace.
  EXPECT_EQ(Slurp("4.6581"), "255\r\n7\r\n" + zeros.substr(6));

  // The bound is inclusive so that the clipboard column is cleared along with the steps.
  for (int column = 0; column <= kClipboardColumn; ++column) {
    for (int row = 0; row < kRows; ++row) seq().SetPatternValue(column, row, 0);
  }
  const fs::path file = dir / "out.SQF";
  ASSERT_TRUE(SaveSequence(seq(), file, errors));
  std::string sequence;
  // 16 steps of 64 rows make 1024 lines of 3 bytes each.
  for (int i = 0; i < 1024; ++i) sequence += "0\r\n";
  EXPECT_EQ(Slurp(file), sequence);
  EXPECT_EQ(sequence.size(), 3072u);

  seq().SetPatternValue(0, 39, 15);
  // The clipboard is not part of the file.
  for (int row = 0; row < kRows; ++row) seq().SetPatternValue(kClipboardColumn, row, 9);
  ASSERT_TRUE(SaveSequence(seq(), file, errors));
  EXPECT_EQ(Slurp(file), sequence.substr(0, 39 * 3) + "15\r\n" + sequence.substr(40 * 3));
  EXPECT_TRUE(errors.messages.empty()) << AllReports();
}

// --- What a reader accepts --------------------------------------------------------------------

TEST_F(SoundFilesTest, ReadersTakeCommaFieldsAndIgnoreWhatFollowsTheLastNumber) {
  Start();
  const Bytes golden = PanelSound(6);
  auto lines = Lines(golden);
  lines[0] = "12,34";  // two fields: line 2 then holds entry 2
  Put("6.6581", Join(lines));
  sys->presets().LoadPreset(6);
  Bytes want = golden;
  // The extra field moves everything up by one: 12, 34, then the golden entries 1 to 30.
  // Overwriting want[1] removes golden entry 0, and the resize drops entry 31, which the reader
  // never gets to.
  want.insert(want.begin(), 12);
  want[1] = 34;
  want.resize(32);
  EXPECT_EQ(ImageBytes(), want);

  // Both 300 and the words would be bad fields if they were parsed, so the absence of reports
  // shows that reading stops after the 32nd number.
  Put("6.6581", Text(golden) + "1\r\n2\r\n300\r\nnot read\r\n");
  sys->presets().LoadPreset(6);
  EXPECT_EQ(ImageBytes(), golden);

  Put("more.SQF", Text(GoldenSequence()) + "77\r\nxyz");
  LoadSequence(seq(), dir / "more.SQF", errors);
  EXPECT_EQ(StoreBytes(), GoldenSequence());
  EXPECT_TRUE(errors.messages.empty()) << AllReports();
}

TEST_F(SoundFilesTest, AnUpperBoundOf40LoadsAs15AndIsSavedAs15) {
  auto lines = Lines(GoldenSequence());
  lines[39] = "40";
  Put("Default.SQF", Join(lines));
  Start();
  EXPECT_EQ(seq().PatternStore()[0][39], 15);
  EXPECT_EQ(panel().Text(Id("tMax")), "15");
  Click("kEnde");
  ASSERT_TRUE(sys->Quit()) << AllReports();
  std::istringstream saved(Slurp("Default.SQF"));
  std::string line;
  for (int i = 0; i < 40; ++i) std::getline(saved, line);
  EXPECT_EQ(line, "15\r");
}

// Start-up, a few selections, an edit, "Ende": the sequence comes back as it was read, except the
// register rows of step 0, which took preset 1 at start-up; the edit went into the preset only.
TEST_F(SoundFilesTest, EndeWritesTheSequenceBackAsReadSaveForStepZerosSound) {
  Start();
  panel().UserDblClick(panel().Get("F00", 3));
  Click("kStepVor");
  Click("kStepVor");
  // This picks step 9 of the sequence, not preset slot 9. Slot 1 is still the current preset, so
  // the edit below is saved there.
  panel().UserDblClick(panel().Get("F00", 9));
  Set("VCO1_F", 4660);
  Click("kEnde");
  ASSERT_TRUE(sys->Quit()) << AllReports();

  Bytes want = GoldenSequence();
  const Bytes preset1 = PanelSound(1);
  // Only the 32 register rows are replaced; the triggers, bounds and remaining rows of step 0 must
  // come back as they were read.
  std::copy(preset1.begin(), preset1.end(), want.begin());
  EXPECT_EQ(Slurp("Default.SQF"), Text(want));
  const std::string saved = Slurp("9.6581");
  EXPECT_EQ(saved, Text(PanelSound(9))) << "slot 9 was never current";
  std::istringstream preset(Slurp("1.6581"));
  std::string lo, hi;
  std::getline(preset, lo);
  std::getline(preset, hi);
  EXPECT_EQ(lo + hi, "52\r18\r");  // 4660 = 18 * 256 + 52
}

// --- Bad files --------------------------------------------------------------------------------

struct BadFile {
  bool sequence;      // Default.SQF-shaped, else a preset slot
  int line;           // the line changed, or where a shortened file ends (1-based)
  const char* text;   // its new text; nullptr: the file ends before this line
  // Counted from 0 while line counts from 1, so with one number on each line it is line - 1.
  std::size_t zeros;  // the first entry left 0
};

// GoogleTest finds this by argument lookup and uses it to name the case in a failure. The null
// text needs its own branch because streaming a null char pointer is undefined.
void PrintTo(const BadFile& c, std::ostream* out) {
  *out << (c.sequence ? "sequence" : "preset") << " line " << c.line << " \""
       << (c.text ? c.text : "(end)") << "\"";
}

class BadFileTest : public SoundFilesTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, IsReportedWithFileAndLineAndLeavesZerosFromTheBadField) {
  const BadFile& c = GetParam();
  Start();
  const Bytes golden = c.sequence ? GoldenSequence() : PanelSound(6);
  auto lines = Lines(golden);
  if (c.text) {
    lines[c.line - 1] = c.text;
  } else {
    lines.resize(c.line - 1);
  }
  const fs::path file = dir / (c.sequence ? "bad.SQF" : "6.6581");
  Put(file.filename().string(), Join(lines));
  const Image imageBefore = image();
  const int loaded = seq().LoadedStep();

  if (c.sequence) {
    LoadSequence(seq(), file, errors);
  } else {
    sys->presets().LoadPreset(6);
  }
  Bytes want = golden;
  std::fill(want.begin() + static_cast<std::ptrdiff_t>(c.zeros), want.end(), 0);
  ASSERT_EQ(errors.messages.size(), 1u) << AllReports();
  const std::string& report = errors.messages[0];
  EXPECT_NE(report.find(file.string()), std::string::npos) << report;
  EXPECT_NE(report.find("line " + std::to_string(c.line) + ":"), std::string::npos) << report;
  EXPECT_TRUE(log.ops.empty()) << "loading sends nothing";
  if (c.sequence) {
    EXPECT_EQ(StoreBytes(), want);
    // Loading a sequence changes the store only; the sound in the registers and the loaded step
    // stay.
    EXPECT_EQ(image(), imageBefore);
    EXPECT_EQ(seq().LoadedStep(), loaded);
    // The step controls were refreshed all the same.
    EXPECT_EQ(panel().Text(Id("tMin")), std::to_string(want[38]));
    EXPECT_EQ(panel().Text(Id("tMax")), std::to_string(want[39]));
  } else {
    EXPECT_EQ(ImageBytes(), want);
  }
}

// 256 is the first value too large for a byte. An empty line counts as a bad field, not as one to
// skip, and "7 7" fails because a space, unlike a comma, does not separate fields.
INSTANTIATE_TEST_SUITE_P(OneFieldChanged, BadFileTest,
                         ::testing::Values(BadFile{false, 5, "256", 4}, BadFile{false, 1, "-1", 0},
                                           BadFile{false, 7, "", 6}, BadFile{false, 10, "1.5", 9},
                                           BadFile{false, 3, "7 7", 2}, BadFile{false, 32, "x", 31},
                                           BadFile{false, 21, nullptr, 20},
                                           BadFile{true, 39, "abc", 38},
                                           BadFile{true, 1024, "300", 1023},
                                           BadFile{true, 501, nullptr, 500}));

// The order of the reports is checked too: the preset comes before the sequence.
TEST_F(SoundFilesTest, MissingFilesAtStartUpLeaveZerosAndSayWhichFile) {
  fs::remove(dir / "1.6581");
  fs::remove(dir / "Default.SQF");
  Start();
  ASSERT_EQ(errors.messages.size(), 2u) << AllReports();
  EXPECT_NE(errors.messages[0].find((dir / "1.6581").string()), std::string::npos);
  EXPECT_NE(errors.messages[1].find((dir / "Default.SQF").string()), std::string::npos);
  EXPECT_EQ(StoreBytes(), Bytes(1024, 0));
  EXPECT_EQ(image(), Image{});
  EXPECT_EQ(panel().Text(Id("tMax")), "0");
}

// /dev/zero opens without error and never ends, so only a check of the file type, made through the
// link, can keep the reader from running on.
TEST_F(SoundFilesTest, ADeviceInPlaceOfASoundFileIsRefusedNotReadForever) {
  fs::remove(dir / "1.6581");
  fs::create_symlink("/dev/zero", dir / "1.6581");
  Start();
  ASSERT_EQ(errors.messages.size(), 1u) << AllReports();
  EXPECT_NE(errors.messages[0].find("not a regular file"), std::string::npos) << AllReports();
  // Slot 1 normally puts 18 here, so 0 shows that nothing was loaded.
  EXPECT_EQ(image()[0], 0);
}

// --- Preset buttons ---------------------------------------------------------------------------

TEST_F(SoundFilesTest, ASwitchSavesThePanelsSoundIntoTheSlotLeftAndOnlyReadsTheOneChosen) {
  // Slot 5 in a form the writer never produces, so a rewrite would show.
  auto five = Lines(PanelSound(5));
  five[0] = "007";
  five[1] = " " + five[1] + " ";
  const std::string fiveText = Join(five) + "extra\r\n";
  Put("5.6581", fiveText);
  Start();
  Click("PS3");
  ASSERT_EQ(sys->presets().CurrentPreset, 3);
  // Step 3 of the golden sequence fires voices 1 and 3; the panel then shows its sound.
  panel().UserDblClick(panel().Get("F00", 3));
  // Without an open gate in the image, the check that the saved file has its gates closed would
  // prove nothing.
  ASSERT_EQ(image()[4] & 1, 1);
  Set("VCO2_PWM", 1000);
  const Image before = image();
  const Column step3 = seq().PatternStore()[3];
  log.Clear();

  Click("PS5");
  Bytes saved(before.begin(), before.end());
  // The slot gets the panel's sound with bit 0 of each control register cleared, though the gates
  // were open at the time of the click.
  for (const int r : {4, 11, 18}) saved[r] &= 0xFE;
  EXPECT_EQ(Slurp("3.6581"), Text(saved));
  EXPECT_EQ(Slurp("5.6581"), fiveText);
  Bytes loaded = PanelSound(5);
  loaded[0] = 7;
  EXPECT_EQ(ImageBytes(), loaded);
  EXPECT_EQ(log.RegisterWrites(), testing::FullFlushWrites(loaded));
  EXPECT_EQ(sys->presets().CurrentPreset, 5);
  EXPECT_EQ(seq().LoadedStep(), 3);
  EXPECT_EQ(seq().PatternStore()[3], step3);
  // Slot 5 holds 183 and 0 in registers 9 and 10, so the control must move from 1000 to 183.
  EXPECT_EQ(panel().Value(Id("VCO2_PWM")), 256 * loaded[10] + loaded[9]);
  EXPECT_TRUE(errors.messages.empty()) << AllReports();
}

struct FailingSave {
  const char* what;
  // Runs after a normal start-up and an edit, so the fault meets only the save that the button
  // click sets off.
  std::function<void(const fs::path& dir)> breakIt;
};

void PrintTo(const FailingSave& c, std::ostream* out) {
  *out << c.what;
}

class FailingSaveTest : public SoundFilesTest, public ::testing::WithParamInterface<FailingSave> {};

// A click on another slot saves the current one first. When that save fails the switch must not go
// ahead, since loading slot 5 would overwrite the unsaved edit.
TEST_P(FailingSaveTest, KeepsTheSlotAndTheSoundAndSaysSo) {
  const FailingSave& c = GetParam();
  Start();
  Set("VCO1_F", 4660);
  const Image sent = sys->image().SentImage();
  c.breakIt(dir);
  log.Clear();

  Click("PS5");
  EXPECT_EQ(sys->presets().CurrentPreset, 1);
  // The button display must also stay with slot 1, although PS5 was the one clicked.
  EXPECT_EQ(panel().Value(Id("PS1")), 1);
  EXPECT_EQ(panel().Value(Id("PS5")), 0);
  EXPECT_EQ(panel().Value(Id("VCO1_F")), 4660);
  EXPECT_EQ(image()[0], 52);
  EXPECT_EQ(image()[1], 18);
  EXPECT_TRUE(log.ops.empty()) << "nothing loaded, nothing sent";
  EXPECT_EQ(sys->image().SentImage(), sent);
  ASSERT_FALSE(errors.messages.empty());
  EXPECT_NE(AllReports().find((dir / "1.6581").string()), std::string::npos) << AllReports();

  // Once the directory is back, the same click saves the kept sound and switches.
  SetAtomicWriteHookForTesting(nullptr);
  // remove_all copes with each breakage: a plain file under the directory's name, no directory, or
  // the intact one.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Only slot 5 is put back, so the slot 1 file read below can only come from the retried save.
  Put("5.6581", Text(PanelSound(5)));
  Click("PS5");
  EXPECT_EQ(sys->presets().CurrentPreset, 5);
  EXPECT_EQ(Slurp("1.6581").substr(0, 8), "52\r\n18\r\n");
}

INSTANTIATE_TEST_SUITE_P(Breakages, FailingSaveTest,
                         ::testing::Values(FailingSave{"directory replaced by a file",
                                                       [](const fs::path& d) {
                                                         fs::remove_all(d);
                                                         std::ofstream(d) << "not a directory\n";
                                                       }},
                                           FailingSave{
                                               "directory removed",
                                               [](const fs::path& d) { fs::remove_all(d); }},
                                           FailingSave{"write fails", [](const fs::path&) {
                                                         // Here the directory and its files stay intact and
                                                         // the hook's false alone makes the write fail.
                                                         SetAtomicWriteHookForTesting(
                                                             [](const fs::path&) { return false; });
                                                       }}));

}  // namespace
}  // namespace sidpanel
