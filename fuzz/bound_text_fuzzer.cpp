// SPDX-License-Identifier: GPL-2.0-or-later
// Whatever is typed into a bounds box becomes a step 0 to 15, and the box's rewritten text reads
// as the same step, so the box settles at once. The value is also checked against an independent
// reading: blanks removed, one leading '+' dropped, then the standard library's decimal parser
// (away from the halves, where a double's rounding can differ from the exact decimal).

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sequencer/step_sequencer.h"

namespace {

// Where the first significant digit stands: 1 for "5", 3 for "123.4", 0 for "0.5", -2 for
// "0.005", plus the exponent; saturated, for numbers beyond a double.
long long DecimalMagnitude(std::string_view n) {
  std::size_t i = 0;
  if (i < n.size() && (n[i] == '-' || n[i] == '+')) ++i;
  long long magnitude = 0;
  bool significant = false;
  for (; i < n.size() && n[i] >= '0' && n[i] <= '9'; ++i) {
    if (n[i] != '0') significant = true;
    if (significant) ++magnitude;
  }
  if (i < n.size() && n[i] == '.') {
    for (++i; i < n.size() && n[i] >= '0' && n[i] <= '9'; ++i) {
      if (significant) continue;
      if (n[i] != '0') {
        significant = true;
      } else {
        --magnitude;
      }
    }
  }
  if (i < n.size() && (n[i] == 'e' || n[i] == 'E')) {
    ++i;
    const bool negative = i < n.size() && n[i] == '-';
    if (i < n.size() && (n[i] == '-' || n[i] == '+')) ++i;
    long long exponent = 0;
    for (; i < n.size() && n[i] >= '0' && n[i] <= '9'; ++i) {
      exponent = exponent > 1'000'000'000 ? exponent : exponent * 10 + (n[i] - '0');
    }
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude;
}

constexpr int kNoJudgement = -1;

int IndependentReading(std::string_view text) {
  std::string s;
  for (const char c : text) {
    if (c != ' ' && c != '\t') s.push_back(c);
  }
  std::size_t start = 0;
  if (!s.empty() && s[0] == '+') start = 1;
  // from_chars takes no leading '+'; "+-3" then reads as -3, which gives 0 just as no number does.
  double value = 0;
  const char* first = s.data() + start;
  const char* last = s.data() + s.size();
  if (first != last && (*first == 'i' || *first == 'I' || *first == 'n' || *first == 'N')) {
    return 0;  // "inf" and "nan" are words, not decimal numbers
  }
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc::invalid_argument) return 0;
  if (ec == std::errc::result_out_of_range) {
    // Beyond a double either way: huge gives 15 (0 when negative), tiny rounds to 0.
    return *first != '-' && DecimalMagnitude(std::string_view(first, ptr - first)) > 0 ? 15 : 0;
  }
  // A double can land on a half that the typed decimal is not ("1.4999...9" with 20 nines reads
  // as 1.5): the typed text is rounded exactly, so near a half this reading cannot judge.
  if (std::abs(value - std::floor(value) - 0.5) < 1e-9 && std::abs(value) < 16) return kNoJudgement;
  value = std::nearbyint(value);
  if (!(value > 0)) return 0;
  return value > 15 ? 15 : static_cast<int>(value);
}

[[noreturn]] void Fail(const char* what, int a, int b) {
  std::fprintf(stderr, "bounds box reading: %s (%d, %d)\n", what, a, b);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int bound = sidpanel::ParseBoundText(text);
  if (bound < 0 || bound > 15) Fail("outside 0..15", bound, 0);
  const int again = sidpanel::ParseBoundText(std::to_string(bound));
  if (again != bound) Fail("its own text reads differently", bound, again);
  const int independent = IndependentReading(text);
  if (independent != kNoJudgement && independent != bound)
    Fail("disagrees with the independent reading", bound, independent);
  return 0;
}
