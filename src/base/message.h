// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A text for the user with its variable parts kept apart: a wording such as
// "there is no bank \"%1\"" and what fills %1 … %9. Text() is the program's own English, as the
// headless interface prints it; a window can look the wording up in its catalogues (under
// kMessageContext) and fill in the same parts.

#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/translatable.h"

namespace sidpanel {

// The catalogue context of every wording a Message carries: mark them
// TRANSLATABLE("Message", "...").
inline constexpr const char* kMessageContext = "Message";
// The context of the window's readouts made in the core (a level, an LFO's period), whose
// wording is German as the panel is: TRANSLATABLE("Readout", "...") with Message::In.
inline constexpr const char* kReadoutContext = "Readout";
// Two parts of a list, the same in every language: Message::Of(kListWording, a, b).
inline constexpr const char* kListWording = "%1, %2";
// A text and a word on it: "JACK (no devices)".
inline constexpr const char* kAsideWording = "%1 (%2)";
// Where and what: "names.txt: line 3: …".
inline constexpr const char* kPlaceWording = "%1: %2";
// The words of many a file error.
inline constexpr const char* kCannotCreate = TRANSLATABLE("Message", "cannot create %1: %2");

class Message {
 public:
  Message() = default;
  // A text as it is, in no catalogue: a name, a path, a number, what the system said.
  Message(std::string text) : text_(std::move(text)) {}  // NOLINT: plain text is a message
  Message(const char* text) : text_(text) {}             // NOLINT

  // `wording` must outlive the message (a string literal marked TRANSLATABLE); the parts are
  // texts, numbers or other messages.
  template <typename... Parts>
  static Message Of(const char* wording, Parts&&... parts) {
    Message m;
    m.wording_ = wording;
    (m.parts_.push_back(Part(std::forward<Parts>(parts))), ...);
    return m;
  }

  // The same for a wording kept under another catalogue context than kMessageContext.
  template <typename... Parts>
  static Message In(const char* context, const char* wording, Parts&&... parts) {
    Message m = Of(wording, std::forward<Parts>(parts)...);
    m.context_ = context;
    return m;
  }

  // nullptr for a text as it is.
  const char* Wording() const { return wording_; }
  const char* Context() const { return context_; }
  const std::vector<Message>& Parts() const { return parts_; }
  bool Empty() const { return wording_ == nullptr && text_.empty(); }

  std::string Text() const;

 private:
  template <typename T>
  static Message Part(T&& part) {
    if constexpr (std::is_arithmetic_v<std::decay_t<T>>) {
      return Message(std::to_string(part));
    } else {
      return Message(std::forward<T>(part));
    }
  }

  const char* wording_ = nullptr;
  const char* context_ = kMessageContext;
  std::string text_;
  std::vector<Message> parts_;
};

// A message where a text is written (standard error, a log): its English.
inline std::ostream& operator<<(std::ostream& out, const Message& message) {
  return out << message.Text();
}

// Whether two messages read the same in English (a text converts: message == "no devices").
inline bool operator==(const Message& a, const Message& b) {
  return a.Text() == b.Text();
}

// What the system says of errno `err` (strerror's text), in the catalogue for the errors a user
// meets with files and devices.
Message SystemError(int err);
// The same for an error code; one of another kind says what its category says.
Message SystemError(const std::error_code& error);

// `wording` with each %1 … %9 replaced by that part (in one pass: a part's own "%2" stays as it
// is); a % not followed by the number of a part stays too.
std::string FillWording(std::string_view wording, const std::vector<std::string>& parts);

}  // namespace sidpanel
