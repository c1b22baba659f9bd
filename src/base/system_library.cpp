// SPDX-License-Identifier: GPL-2.0-or-later
#include "base/system_library.h"

#include <dlfcn.h>

namespace sidpanel {

std::variant<std::vector<void*>, Message> OpenSystemLibrary(const std::string& soname,
                                                            const std::vector<const char*>& names) {
  // A soname only: with a slash the loader would take it as a path.
  if (soname.find('/') != std::string::npos) {
    return Message::Of(TRANSLATABLE("Message", "the library %1 cannot be opened (%2)"), soname,
                       Message::Of(TRANSLATABLE("Message", "not a library name")));
  }
  void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    return Message::Of(TRANSLATABLE("Message", "the library %1 cannot be opened (%2)"), soname,
                       error ? error : "unknown error");
  }
  std::vector<void*> addresses;
  addresses.reserve(names.size());
  for (const char* name : names) {
    dlerror();
    void* address = dlsym(handle, name);
    if (address == nullptr) {
      // Kept open: the handle is counted, and what the library set up stays valid.
      return Message::Of(TRANSLATABLE("Message", "the library %1 has no function %2"), soname,
                         name);
    }
    addresses.push_back(address);
  }
  return addresses;
}

}  // namespace sidpanel
