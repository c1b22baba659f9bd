// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Measuring what the emulated chip sounds like: pitch, note onsets, loudness and aliasing, on
// plain vectors of samples (mono, nominal range -1..1).

#include <cstddef>
#include <string>
#include <vector>

namespace sidpanel::testing {

// The samples of a mono WAV file; empty when it cannot be read.
std::vector<float> ReadWav(const std::string& path);

// Frequency from the rising zero crossings (about the mean) of samples [begin, end), with the
// crossing points interpolated between samples.
double ZeroCrossingHz(const std::vector<float>& x, double rate, std::size_t begin, std::size_t end);

// Note onsets, in fractional samples: where the change over `window` samples first goes beyond
// `threshold` (a rise for a positive threshold, a fall for a negative one) after at least `quiet`
// samples without such a change.
std::vector<double> Onsets(const std::vector<float>& x, std::size_t window, float threshold,
                           std::size_t quiet);

// Root mean square about the mean of samples [begin, end).
double AcRms(const std::vector<float>& x, std::size_t begin, std::size_t end);

// The note a live recording ends with: the recording goes on after the program has silenced the
// chip, so the note is measured over the last second of sound (|x| >= 0.005) before that, leaving
// out its final 100 ms. A server that misses a period now and then breaks the wave's phase once:
// the median of ten 100 ms windows does not see that.
struct EndingNote {
  std::size_t soundingSamples = 0;  // the recording is quiet from here on
  double acRms = 0;                 // over the measured second; 0 when less than 1.1 s sounds
  double medianHz = 0;
};
EndingNote MeasureEndingNote(const std::vector<float>& x, int rate);

// Pitch difference in cents.
double Cents(double measured, double expected);

// Power spectrum of the last `n` (a power of two) samples of `x` under a Blackman-Harris window:
// n / 2 bins of rate / n Hz each.
std::vector<double> PowerSpectrum(const std::vector<float>& x, std::size_t n);

}  // namespace sidpanel::testing
