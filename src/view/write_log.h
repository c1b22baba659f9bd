// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The chip register writes the view has seen, newest last, each with its time; saved as a bus
// trace they can be played back through the board decoder like any recorded session.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

namespace sidpanel {

struct LoggedWrite {
  std::int64_t timeNs = 0;  // clock time of the port access that made the write
  std::uint8_t reg = 0;
  std::uint8_t value = 0;
  friend bool operator==(const LoggedWrite&, const LoggedWrite&) = default;
};

// A ring of the last kCapacity writes. Thread: the panel's thread.
class WriteLog {
 public:
  static constexpr std::size_t kCapacity = 4096;

  void Add(const LoggedWrite& write);
  // Writes kept (at most kCapacity); At(0) is the oldest kept, At(Size() - 1) the newest.
  std::size_t Size() const { return size_; }
  const LoggedWrite& At(std::size_t i) const;
  // Writes ever added, including those the ring has let go.
  std::uint64_t Total() const { return total_; }
  void Clear();

  // The kept writes as the board bus sends them (base 0x378: each write as its sixteen port
  // writes, "out 0x378 0x2a" ...), with the time between two writes as "sleep N" lines of whole
  // milliseconds; the part of a millisecond left over is carried into the next gap, so the
  // trace's time stays within a millisecond of the log's all the way through.
  void WriteBusTrace(std::ostream& out) const;

 private:
  std::vector<LoggedWrite> ring_ = std::vector<LoggedWrite>(kCapacity);
  std::size_t first_ = 0;
  std::size_t size_ = 0;
  std::uint64_t total_ = 0;
};

}  // namespace sidpanel
