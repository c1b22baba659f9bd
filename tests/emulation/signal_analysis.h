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

// Pitch difference in cents.
double Cents(double measured, double expected);

// Power spectrum of the last `n` (a power of two) samples of `x` under a Blackman-Harris window:
// n / 2 bins of rate / n Hz each.
std::vector<double> PowerSpectrum(const std::vector<float>& x, std::size_t n);

}  // namespace sidpanel::testing
