#include "capabilities.h"

#include <cap-ng.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace sidpanel {

bool WantsDirectPort(int argc, char** argv) {
  // "direct", or a direct port named by its base ("direct:0xE800").
  const auto direct = [](std::string_view value) {
    return value == "direct" || value.rfind("direct:", 0) == 0;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.rfind("--port=", 0) == 0 && direct(arg.substr(7))) return true;
    if (arg == "--port" && i + 1 < argc && direct(argv[i + 1])) return true;
  }
  return false;
}

std::optional<std::string> DropCapabilities(bool keepRawIo) {
  // The bounding set needs CAP_SETPCAP to change, which a capable program normally lacks (it
  // only limits what a later exec could gain); ask before that capability is gone too.
  capng_get_caps_process();
  const bool mayBound = capng_have_capability(CAPNG_EFFECTIVE, CAP_SETPCAP) != 0;
  capng_clear(CAPNG_SELECT_BOTH);
  if (keepRawIo &&
      capng_update(CAPNG_ADD, static_cast<capng_type_t>(CAPNG_EFFECTIVE | CAPNG_PERMITTED),
                   CAP_SYS_RAWIO) != 0) {
    return "cannot keep CAP_SYS_RAWIO while dropping the other capabilities";
  }
  if (mayBound) capng_apply(CAPNG_SELECT_BOUNDS);
  // Ambient capabilities go with the permitted ones.
  if (capng_apply(CAPNG_SELECT_CAPS) != 0) {
    return std::string("dropping the program's capabilities failed: ") + std::strerror(errno);
  }
  return std::nullopt;
}

}  // namespace sidpanel
