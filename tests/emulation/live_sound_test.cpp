// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated board playing live on a real sound server: a JACK server of the test's own on the
// dummy driver, whose process thread runs the live engine while this thread, as the panel does,
// writes chip registers through the board. Under ThreadSanitizer (make test-tsan) every access the
// two threads share is checked.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "chiplink/board_bus.h"
#include "emulation/emulated_board.h"
#include "fakes.h"
#include "jack_server.h"

namespace sidpanel {
namespace {

TEST(LiveSound, PlaysOnAJackServerWhileThePanelWritesTheChip) {
  // A server that dies while starting on a loaded machine gets one more try.
  auto server = std::make_unique<testing::JackServer>(64);
  if (!server->Running()) server = std::make_unique<testing::JackServer>(64);
  ASSERT_TRUE(server->Running()) << server->Error();
  server->UseInThisProcess();

  SteadyClock clock;
  testing::CollectingErrors errors;
  EmulationOptions options;
  options.liveAudio = true;
  {
    EmulatedBoard board(clock, options, errors);
    EXPECT_NE(board.Port().Describe().find("JACK"), std::string::npos) << board.Port().Describe();
    BoardBus bus(board.Port(), clock);
    bus.UseBase(0x378);
    // A sawtooth sweeping for half a second: a few thousand events crossing to the audio thread.
    bus.WriteChipRegister(24, 0x0F);
    bus.WriteChipRegister(5, 0x00);
    bus.WriteChipRegister(6, 0xF0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
      bus.WriteChipRegister(0, static_cast<std::uint8_t>(i));
      bus.WriteChipRegister(1, static_cast<std::uint8_t>(i >> 8));
      bus.WriteChipRegister(4, (i & 1) ? 0x21 : 0x20);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }  // stops the stream while the server still runs
  // A loaded machine (or a sanitizer's slow chip) may leave the audio thread late: that is told,
  // and is no fault of the stream. Nothing else may be.
  std::erase_if(errors.messages, [](const std::string& m) {
    return m.find("went without sound") != std::string::npos;
  });
  EXPECT_EQ(errors.messages, std::vector<std::string>{});
}

}  // namespace
}  // namespace sidpanel
