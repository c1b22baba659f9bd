// SPDX-License-Identifier: GPL-2.0-or-later
// The sequence file: 1024 numeric fields. Besides agreeing with the file contract, the writer's
// output for any store reads back identically: a store read whole, and the input's own bytes
// taken as a store (so every byte value and every mix of one-, two- and three-digit lines).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "number_fields_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::uint8_t> values;
  if (sidpanel::fuzzing::ReadAndCheck(input, 1024, values)) {
    sidpanel::fuzzing::CheckWriterRoundTrip(values);
  }

  std::vector<std::uint8_t> raw(1024, 0);
  std::copy_n(data, std::min<std::size_t>(size, raw.size()), raw.begin());
  sidpanel::fuzzing::CheckWriterRoundTrip(raw);
  return 0;
}
