// SPDX-License-Identifier: GPL-2.0-or-later
// A preset slot file as the user may have edited it: 32 numeric fields. The reader must agree with
// the file contract on every input, and whatever it read must survive a save and a reload.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "number_fields_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::uint8_t> values;
  sidpanel::fuzzing::ReadAndCheck(input, 32, values);
  sidpanel::fuzzing::CheckWriterRoundTrip(values);
  return 0;
}
