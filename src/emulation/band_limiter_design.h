// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The band-limiting filter's coefficients: `phases` rows of 2 * `halfTaps` windowed-sinc taps,
// one row per sub-sample position. The program is built with the rows for the chip's two clocks
// already made by this same code (a table-making tool run at build time), so start-up does not
// compute them; any other pair of rates is made at run time.

#include <cstdint>

namespace sidpanel {

void DesignBandLimiter(std::int64_t inputRate, std::int64_t outputRate, int phases, int halfTaps,
                       float* out);

// The rows made at build time for these rates and this shape, or nullptr.
const float* BuiltBandLimiterTable(std::int64_t inputRate, std::int64_t outputRate, int phases,
                                   int halfTaps);

}  // namespace sidpanel
