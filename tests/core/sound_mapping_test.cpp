// SPDX-License-Identifier: GPL-2.0-or-later
// The 47 sound controls and their register bits, in both directions.

#include "panel/sound_mapping.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "fakes.h"

namespace sidpanel {
namespace {

using testing::BusLog;

// Wires a panel, image and mapping to a recording port and clock that share one log, so a test can
// edit a control and compare the register writes that reach the bus. Later members are built from
// earlier ones in declaration order, so moving one up could hand it an object not yet constructed.
class MappingTest : public ::testing::Test {
 protected:
  BusLog log;
  testing::RecordingPort port{log};
  testing::RecordingClock clock{log};
  BoardBus bus{port, clock};
  ChipImage image{bus};
  testing::QueuedPump pump;
  Panel panel;
  SoundMapping mapping{panel, image, pump};

  void SetUp() override { bus.UseBase(0x378); }

  // An image with a bit set in every field, loaded the way a preset is: shown, then sent.
  void LoadBusyImage() {
    // The cast keeps the low byte, so register 4 gets 0x5A ^ 0x94 = 0xCE. The four calls below
    // then replace bytes whose controls could not show them exactly.
    for (int i = 0; i < 32; ++i) image.SetRegister(i, static_cast<std::uint8_t>(0x5A ^ (i * 37)));
    image.SetRegister(3, 0x0A);  // pulse widths the panel can hold
    image.SetRegister(10, 0x03);
    image.SetRegister(17, 0x0F);
    image.SetRegister(21, 0x05);  // cutoff low bits within 0..7
    mapping.ShowImage();
    // Drops the writes ShowImage just made, leaving only what the test itself causes.
    log.Clear();
  }
  void Edit(const char* name, int value) {
    // A failed ASSERT returns from Edit alone; the calling test carries on.
    ASSERT_TRUE(panel.UserSetValue(panel.Get(name), value)) << name;
  }
};

TEST_F(MappingTest, EachEditRewritesOnlyItsFieldAndSendsOnlyWhatChanged) {
  struct Case {
    const char* control;
    int value;
    std::map<int, int> expected;  // the registers it owns, with their new values (-1: any)
  };
  const Case cases[] = {
      {"VCO1_F", 496, {{0, 240}, {1, 1}}},  // the high byte is the floor, never rounded
      {"VCO1_F", 65535, {{0, 255}, {1, 255}}},
      {"VCO3_PWM", 4095, {{16, 255}, {17, 15}}},
      {"Filter_Cutoff", 2047, {{21, 7}, {22, 255}}},
      {"Filter_Cutoff", 8, {{21, 0}, {22, 1}}},
      {"VCO2_A", 0, {{12, -1}}},
      {"VCO3_S", 15, {{20, -1}}},
      {"sVolume", 12, {{24, -1}}},
      {"Filter_Resonanz", 3, {{23, -1}}},
      {"VCo2_cSaw", 1, {{11, -1}}},
      {"Filter_Off", 1, {{24, -1}}},
  };
  for (const Case& c : cases) {
    // Reloaded for each case so that no edit leaks into the next comparison.
    LoadBusyImage();
    const Image before = image.RegisterImage();
    Edit(c.control, c.value);
    const Image after = image.RegisterImage();
    std::vector<std::pair<int, int>> expectedWrites;
    for (int r = 0; r < 32; ++r) {
      // A register the control owns but leaves unchanged must not be sent: VCO3_PWM at 4095 needs
      // 15 in register 17, which already holds 0x0F, so only register 16 is expected.
      if (after[r] != before[r]) expectedWrites.emplace_back(r, after[r]);
      if (!c.expected.count(r)) {
        EXPECT_EQ(after[r], before[r]) << c.control << " touched reg " << r;
      } else if (c.expected.at(r) >= 0) {
        EXPECT_EQ(after[r], c.expected.at(r)) << c.control << " reg " << r;
      }
    }
    EXPECT_EQ(log.RegisterWrites(), expectedWrites) << c.control;
  }
}

TEST_F(MappingTest, BitsOfOtherControlsInTheSameRegisterAreKept) {
  LoadBusyImage();
  // These bytes go into the image without a ShowImage, so the panel still shows the busy sound. An
  // edit that rebuilt the whole register from the controls would lose them.
  image.SetRegister(24, 0x50);  // LP and HP, volume 0
  image.SetRegister(23, 0x0B);  // routing only
  image.SetRegister(20, 0x0C);  // release nibble
  Edit("sVolume", 9);
  Edit("Filter_Resonanz", 4);
  // The slider is inverted: 0 stores 15 in the high nibble, and 0xF0 | 0x0C gives 0xFC.
  Edit("VCO3_S", 0);  // top of travel
  EXPECT_EQ(image.RegisterImage()[24], 0x59);
  EXPECT_EQ(image.RegisterImage()[23], 0x4B);
  EXPECT_EQ(image.RegisterImage()[20], 0xFC);

  Edit("VCO2_A", 0);
  Edit("VCO2_D", 15);
  EXPECT_EQ(image.RegisterImage()[12], 0xF0);

  image.SetRegister(24, 0);
  Edit("Filter_LP", 0);
  Edit("Filter_LP", 1);
  Edit("Filter_HP", 1);
  EXPECT_EQ(image.RegisterImage()[24] & 0xF0, 0x50) << "mode boxes combine freely";
}

TEST_F(MappingTest, ShowImageMutesTheHandlersWritesAllAndYieldsAfterwards) {
  image.SetRegister(4, 0x10);  // VCO1_cTri
  mapping.ShowImage();
  const ControlId tri = panel.Get("VCO1_cTri");
  ASSERT_EQ(panel.Value(tri), 1);
  log.Clear();

  // The box passes through 0 on its way back to 1. If the handlers were live, that 0 could clear
  // bit 0x10 in the image, which the check of writes[4] would catch.
  std::vector<int> seen;
  panel.AddObserver([&](ControlId id, Prop) {
    if (id == tri) seen.push_back(panel.Value(tri));
  });
  // Starts true so that the test also fails if the queued event never runs.
  bool busyInYield = true;
  pump.pending.push_back([&] { busyInYield = mapping.PanelBusy(); });
  image.SetRegister(30, 0x77);
  mapping.ShowImage();
  EXPECT_EQ(seen, (std::vector<int>{0, 1})) << "a box that stays checked clicks twice";
  EXPECT_FALSE(busyInYield) << "pending events run with PanelBusy clear";
  EXPECT_EQ(image.RegisterImage()[30], 0x77) << "ShowImage never writes the image";
  const auto writes = log.RegisterWrites();
  ASSERT_EQ(writes.size(), 32u) << "all 32 registers, even unchanged ones";
  EXPECT_EQ(writes[4], (std::pair<int, int>{4, 0x10}));
  EXPECT_EQ(writes[30], (std::pair<int, int>{30, 0x77}));
}

TEST_F(MappingTest, ReadPanelRebuildsRegistersUpTo24AndKeepsTheRest) {
  LoadBusyImage();
  const Image shown = image.RegisterImage();
  image.SetRegister(4, image.RegisterImage()[4] |
                           0x09);  // gate and test bits, as a trigger or a file leaves them
  image.SetRegister(11, image.RegisterImage()[11] | 0x01);
  image.SetRegister(18, image.RegisterImage()[18] | 0x08);
  mapping.ReadPanel();
  for (int r = 0; r < 32; ++r) {
    const bool control = r == 4 || r == 11 || r == 18;
    // Register 4 was shown as 0xCE and became 0xCF above; ReadPanel must give 0xC6, with bits 0x01
    // and 0x08 both cleared.
    EXPECT_EQ(image.RegisterImage()[r], control ? (shown[r] & ~0x09) : shown[r]) << "reg " << r;
  }
  EXPECT_TRUE(log.ops.empty()) << "ReadPanel sends nothing";

  // And the other way: ReadPanel then ShowImage leaves every control as it was.
  std::vector<int> values;
  for (ControlId id = 0; id < panel.Count(); ++id) values.push_back(panel.Value(id));
  mapping.ShowImage();
  for (ControlId id = 0; id < panel.Count(); ++id)
    EXPECT_EQ(panel.Value(id), values[id]) << panel.Def(id).name;
}

TEST_F(MappingTest, BytesAControlCannotShowStayUntilTheNextEditOrRead) {
  image.SetRegister(21, 9);
  image.SetRegister(22, 0);
  image.SetRegister(3, 0x40);  // pulse width high byte 64
  mapping.ShowImage();
  // The cutoff is register 22 times 8 plus register 21, here 0 * 8 + 9.
  EXPECT_EQ(panel.Value(panel.Get("Filter_Cutoff")), 9);
  EXPECT_EQ(panel.Value(panel.Get("VCO1_PWM")), 4095) << "the nearest value the slider holds";
  // The bytes sent come from the image, not from the clamped controls.
  EXPECT_EQ(image.SentImage()[21], 9) << "sent unchanged";
  EXPECT_EQ(image.SentImage()[3], 0x40);
  mapping.ReadPanel();
  // Reading back splits 9 into 9 & 7 = 1 and 9 >> 3 = 1, and 4095 into 15 and 255.
  EXPECT_EQ(image.RegisterImage()[21], 1);
  EXPECT_EQ(image.RegisterImage()[22], 1);
  EXPECT_EQ(image.RegisterImage()[3], 15);
  EXPECT_EQ(image.RegisterImage()[2], 255);
}

TEST(SoundFieldsTable, CoversAll47SoundControlsOnce) {
  // The set drops repeated names, so both sizes being 47 proves that no name occurs twice.
  std::set<std::string> names;
  for (const auto& f : SoundFields()) names.insert(f.name);
  EXPECT_EQ(SoundFields().size(), 47u);
  EXPECT_EQ(names.size(), 47u);
}

}  // namespace
}  // namespace sidpanel
