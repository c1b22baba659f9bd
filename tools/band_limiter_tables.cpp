// SPDX-License-Identifier: GPL-2.0-or-later
// Run at build time: writes the band-limiting's coefficients for the given input rates as a C++
// source (exact hexadecimal floats), so that the program does not compute them at start-up.
//
//   band_limiter_tables OUT.cpp PHASES HALF_TAPS OUTPUT_RATE INPUT_RATE...

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "emulation/band_limiter_design.h"

// Each input rate gets one pass: DesignBandLimiter fills the shared buffer, the array is written
// out, and a matching test is added to lookup. The lookup function is written last because it
// names the arrays, which must be declared before it.
int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr,
                 "usage: band_limiter_tables OUT.cpp PHASES HALF_TAPS OUTPUT_RATE INPUT_RATE...\n");
    return 2;
  }
  const int phases = std::atoi(argv[2]);
  const int halfTaps = std::atoi(argv[3]);
  const long long outputRate = std::atoll(argv[4]);
  const std::string path = argv[1];
  // Beside the target, so the rename stays within one directory.
  const std::string partial = path + ".part";
  std::FILE* out = std::fopen(partial.c_str(), "w");
  if (out == nullptr || phases <= 0 || halfTaps <= 0 || outputRate <= 0) {
    std::fprintf(stderr, "band_limiter_tables: cannot write %s\n", partial.c_str());
    return 1;
  }
  // The cast comes first so that the product is computed in size_t, not int; 4 phases with 8 half
  // taps give 4 * 2 * 8 = 64 floats.
  const std::size_t count = static_cast<std::size_t>(phases) * 2 * halfTaps;
  std::fprintf(out,
               "// Made by band_limiter_tables when the program was built; not to be edited.\n"
               "#include \"emulation/band_limiter_design.h\"\n\nnamespace sidpanel {\nnamespace "
               "{\n");
  std::vector<float> table(count);
  std::string lookup;
  for (int i = 5; i < argc; ++i) {
    const long long inputRate = std::atoll(argv[i]);
    sidpanel::DesignBandLimiter(inputRate, outputRate, phases, halfTaps, table.data());
    // Named after the argument's index, not the rate: the first rate, argv[5], becomes kTable5.
    std::fprintf(out, "alignas(64) const float kTable%d[%zu] = {\n", i, count);
    for (std::size_t k = 0; k < count; ++k)
      std::fprintf(out, "%af,%c", static_cast<double>(table[k]), k % 8 == 7 ? '\n' : ' ');
    std::fprintf(out, "};\n");
    lookup += "  if (inputRate == " + std::to_string(inputRate) + ") return kTable" +
              std::to_string(i) + ";\n";
  }
  // The written function returns nullptr for an unlisted input rate or any other differing
  // parameter.
  std::fprintf(out,
               "}  // namespace\n\nconst float* BuiltBandLimiterTable(std::int64_t inputRate, "
               "std::int64_t outputRate, int phases, int halfTaps) {\n  if (outputRate != %lld "
               "|| phases != %d || halfTaps != %d) return nullptr;\n%s  return nullptr;\n}\n\n}  "
               "// namespace sidpanel\n",
               outputRate, phases, halfTaps, lookup.c_str());
  // Closing flushes buffered output, so a full disk may show only here; the rename is then skipped
  // and an existing OUT.cpp stays untouched.
  if (std::fclose(out) != 0 || std::rename(partial.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "band_limiter_tables: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
