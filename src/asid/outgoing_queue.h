// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What waits to be sent to an ASID board, and when it may go: the link's queue without its thread
// or its clock, so that how it merges and paces can be checked with a clock of the test's own.
//
// Two things shorten the queue by merging its register messages into one that holds each
// register's latest value (a control register's last two, so the last retrigger survives):
// - an output that falls behind (the queue holds more than a few messages' worth), and
// - a MIDI cable: a classic one carries 3125 bytes a second, so where the output is one, no more
//   than that goes out in any 100 ms. A message that does not fit waits; whatever comes meanwhile
//   is merged with it, and the board ends where the panel is, a little later.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace sidpanel::asid {

using Write = std::pair<std::uint8_t, std::uint8_t>;  // register, value

struct Outgoing {
  std::vector<std::uint8_t> bytes;
  std::vector<Write> writes;  // a register message's writes in their order; empty for the rest
};

// A classic MIDI cable: 31250 baud, ten bits a byte.
inline constexpr std::size_t kCableBytesPerSecond = 3125;
inline constexpr std::chrono::milliseconds kCableWindow{100};
inline constexpr std::size_t kCableBytesPerWindow = kCableBytesPerSecond / 10;

// Thread: whoever owns it.
class OutgoingQueue {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  struct Settings {
    // Bytes of register messages that may wait before they are merged into one.
    std::size_t backlogBytes = 128;
    // Bytes that may go out in any `window`; 0 for no limit.
    std::size_t windowBytes = 0;
    std::chrono::milliseconds window = kCableWindow;
  };

  explicit OutgoingQueue(Settings settings) : settings_(settings) {}

  void Push(Outgoing message);
  bool Empty() const { return queue_.empty(); }
  void Clear() { queue_.clear(); }

  // The next message, counted as sent at `now`; or nothing, when nothing waits or the cable has no
  // room for it yet: then `retryAt` says when it will have (TimePoint::max() when nothing waits).
  std::optional<std::vector<std::uint8_t>> Take(TimePoint now, TimePoint& retryAt);
  // The same, with the writes the message carries.
  std::optional<Outgoing> TakeWhole(TimePoint now, TimePoint& retryAt);

  // How many times register messages were merged (for a slow output or the cable's rate).
  int Merges() const { return merges_; }

 private:
  // Merges the register messages after the last message of another kind; false when there were
  // fewer than two.
  bool MergeTail();

  Settings settings_;
  std::deque<Outgoing> queue_;
  std::deque<std::pair<TimePoint, std::size_t>> sent_;  // within the last window
  std::size_t sentBytes_ = 0;
  int merges_ = 0;
};

}  // namespace sidpanel::asid
