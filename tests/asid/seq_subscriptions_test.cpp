// SPDX-License-Identifier: GPL-2.0-or-later
// Counting the receivers of our port on the ALSA sequencer from its announcements, with made-up
// announcements (there is no sequencer on the test machines).

#include "asid/seq_subscriptions.h"

#include <gtest/gtest.h>

namespace sidpanel::testing {
namespace {

TEST(SubscriptionCount, OnlySubscriptionsFromOurPortCountAndEachChangeIsTold) {
  using Kind = SubscriptionCount::Kind;
  const SeqAddress ours{128, 0};
  struct Step {
    Kind kind;
    SeqAddress sender, dest;
    bool told;
    int receivers;
  };
  const Step steps[] = {
      {Kind::Subscribed, ours, {20, 0}, true, 1},       // a board connected (aconnect)
      {Kind::Subscribed, {128, 1}, {20, 0}, false, 1},  // another port of our client
      {Kind::Subscribed, {20, 0}, ours, false, 1},      // someone writing to us: no receiver
      {Kind::Subscribed, {129, 0}, {20, 0}, false, 1},  // another program's port
      {Kind::Other, ours, {20, 0}, false, 1},           // a port created, a client gone, ...
      {Kind::Subscribed, ours, {24, 0}, true, 2},       // a second board
      {Kind::Unsubscribed, ours, {20, 0}, true, 1},     // the first one disconnected
      {Kind::Unsubscribed, ours, {24, 0}, true, 0},
      {Kind::Unsubscribed, ours, {24, 0}, false, 0},  // announced twice: never below 0
      {Kind::Subscribed, ours, {20, 0}, true, 1},     // connected again: greeted again
  };
  SubscriptionCount count(ours);
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("announcement " + std::to_string(i++));
    EXPECT_EQ(count.OnAnnounce(s.kind, s.sender, s.dest), s.told);
    EXPECT_EQ(count.Receivers(), s.receivers);
  }
}

}  // namespace
}  // namespace sidpanel::testing
