// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A library of the system's that only some features need, opened when first needed rather than
// when the program starts: each library the loader opens at start adds to every start, also of
// runs that never read a sound file or an archive.
//
// It is opened by its soname alone, so the loader searches its own trusted places as it does for
// the libraries the program starts with; never a path, which a capable copy of the program must
// not take from where it could be replaced.

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/message.h"

namespace sidpanel {

// Opens `soname` (it stays open) and looks up each of `names`: their addresses in the same order,
// or why not, naming the library.
std::variant<std::vector<void*>, Message> OpenSystemLibrary(const std::string& soname,
                                                            const std::vector<const char*>& names);

// A library's functions as a struct of pointers, filled on first use. Declare the struct with the
// list macros below: SIDPANEL_CALL_POINTER for its members, SIDPANEL_CALL_NAME for the names and
// SIDPANEL_CALL_SET in the fill function, over one list of the functions.
template <typename Calls>
class LibraryCalls {
 public:
  using Fill = void (*)(Calls& calls, void* const* addresses);
  LibraryCalls(std::string soname, std::vector<const char*> names, Fill fill)
      : soname_(std::move(soname)), names_(std::move(names)), fill_(fill) {}

  // The functions, or nullptr with `why` set. A failure is tried again on the next call (the
  // library may have been installed meanwhile).
  // Thread: any.
  const Calls* Get(Message& why) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (calls_) return &*calls_;
    auto opened = OpenSystemLibrary(soname_, names_);
    if (auto* failed = std::get_if<Message>(&opened)) {
      why = std::move(*failed);
      return nullptr;
    }
    calls_.emplace();
    fill_(*calls_, std::get<std::vector<void*>>(opened).data());
    return &*calls_;
  }

  // For tests: another soname, opened from the next call on.
  void UseSoname(std::string soname) {
    const std::lock_guard<std::mutex> lock(mutex_);
    soname_ = std::move(soname);
    calls_.reset();
  }

 private:
  std::mutex mutex_;
  std::string soname_;
  const std::vector<const char*> names_;
  const Fill fill_;
  std::optional<Calls> calls_;
};

}  // namespace sidpanel

// The three uses of one list of function names, `LIST(X)` calling X(name) for each.
#define SIDPANEL_CALL_POINTER(f) decltype(&::f) f = nullptr;
#define SIDPANEL_CALL_NAME(f) #f,
#define SIDPANEL_CALL_SET(f) calls.f = reinterpret_cast<decltype(calls.f)>(addresses[i++]);
