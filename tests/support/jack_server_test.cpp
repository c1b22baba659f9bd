// SPDX-License-Identifier: GPL-2.0-or-later
// The JACK fixture itself: two servers side by side, each reachable by its own name only.
#include "jack_server.h"

#include <gtest/gtest.h>
#include <jack/jack.h>

namespace {

using sidpanel::testing::JackServer;

// Opens two servers at once, reaches the second by name, then lets the block's end destroy both
// and expects the first name to be unreachable.
TEST(JackServerTest, TwoServersRunSideBySideAndStopWithTheirOwner) {
  std::string first;
  {
    JackServer a(64), b(128);
    ASSERT_TRUE(a.Running()) << a.Error();
    ASSERT_TRUE(b.Running()) << b.Error();
    EXPECT_NE(a.Name(), b.Name());
    jack_status_t status{};
    jack_client_t* client = jack_client_open(
        "fixture-test", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
        b.Name().c_str());
    ASSERT_NE(client, nullptr);
    // Only b was started with 128 frames per period; a has 64, so this value proves the name led
    // to b.
    EXPECT_EQ(jack_get_buffer_size(client), 128u);
    jack_client_close(client);
    // Kept outside the block because a is destroyed with it.
    first = a.Name();
  }
  jack_status_t status{};
  jack_client_t* gone = jack_client_open(
      "fixture-test", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
      first.c_str());
  EXPECT_EQ(gone, nullptr) << "the server outlived its owner";
  if (gone) jack_client_close(gone);
}

}  // namespace
