// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The chip's clock on the two television standards. The pitch of every frequency register
// value, the emulation's cycle count and the view's readouts all follow from it.

#include <cstdint>

namespace sidpanel::chip {

inline constexpr std::int64_t kPalClockHz = 985248;
inline constexpr std::int64_t kNtscClockHz = 1022727;

}  // namespace sidpanel::chip
