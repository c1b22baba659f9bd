// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The one sample rate every sound path of the program runs at: the emulated chip's band-limited
// output, the sound card stream, the rendered files and the view's scopes.

namespace sidpanel {

inline constexpr int kOutputRateHz = 48000;

}  // namespace sidpanel
