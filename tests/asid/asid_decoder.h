// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A reader of ASID register messages for the tests, written from the protocol's description and
// not from the encoder: it turns a message back into the writes a receiving board applies, in the
// order it applies them.

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace sidpanel::testing {

struct AsidWrite {
  int reg = 0;
  int value = 0;
  bool secondSlot = false;  // a second write to a control register within the message
  friend bool operator==(const AsidWrite&, const AsidWrite&) = default;
  friend std::ostream& operator<<(std::ostream& out, const AsidWrite& w) {
    return out << "reg " << w.reg << " = " << w.value << (w.secondSlot ? " (second)" : "");
  }
};

// The writes of one register message (F0 2D 4E ... F7), or the reason it is malformed.
struct DecodedMessage {
  std::vector<AsidWrite> writes;
  std::string error;  // empty when the message is well formed
};

inline DecodedMessage DecodeAsid(const std::vector<std::uint8_t>& m) {
  // Per mask byte, the register of each bit, bit 0 first; in the last byte bits 4-6 are the
  // second writes of registers 4, 11 and 18.
  static const int kRegisterOfBit[4][7] = {
      {0, 1, 2, 3, 5, 6, 7},
      {8, 9, 10, 12, 13, 14, 15},
      {16, 17, 19, 20, 21, 22, 23},
      {24, 4, 11, 18, 4, 11, 18},
  };
  DecodedMessage d;
  if (m.size() < 12 || m[0] != 0xF0 || m[1] != 0x2D || m[2] != 0x4E || m.back() != 0xF7) {
    d.error = "not a register message";
    return d;
  }
  for (std::size_t i = 1; i + 1 < m.size(); ++i) {
    if (m[i] & 0x80) {
      d.error = "byte " + std::to_string(i) + " has its top bit set inside the message";
      return d;
    }
  }
  std::size_t next = 11;
  for (int byte = 0; byte < 4; ++byte) {
    const int mask = m[3 + byte];
    const int tops = m[7 + byte];
    if (mask & 0x80 || (tops & ~mask) != 0) {
      d.error = "top bits for absent registers in byte " + std::to_string(byte);
      return d;
    }
    for (int bit = 0; bit < 7; ++bit) {
      if (!(mask & (1 << bit))) continue;
      if (next >= m.size() - 1) {
        d.error = "fewer data bytes than the masks announce";
        return d;
      }
      const int value = m[next++] | ((tops >> bit) & 1) << 7;
      d.writes.push_back({kRegisterOfBit[byte][bit], value, byte == 3 && bit >= 4});
    }
  }
  if (next != m.size() - 1) d.error = "more data bytes than the masks announce";
  return d;
}

// The order in which a board applies a batch of writes made in the given order: what the decoder
// gives back for a message that carries exactly this batch.
inline std::vector<AsidWrite> ApplyOrder(const std::vector<std::pair<int, int>>& batch) {
  static const int kOrder[] = {0,  1,  2,  3,  5,  6,  7,  8,  9,  10, 12, 13, 14,
                               15, 16, 17, 19, 20, 21, 22, 23, 24, 4,  11, 18};
  std::vector<AsidWrite> firsts, seconds;
  for (int reg : kOrder) {
    bool first = true;
    for (const auto& [r, v] : batch) {
      if (r != reg) continue;
      if (first) {
        firsts.push_back({r, v, false});
      } else {
        seconds.push_back({r, v, true});
      }
      first = false;
    }
  }
  // The second writes come after every first write, in the order 4, 11, 18.
  firsts.insert(firsts.end(), seconds.begin(), seconds.end());
  return firsts;
}

}  // namespace sidpanel::testing
