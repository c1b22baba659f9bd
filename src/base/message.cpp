// SPDX-License-Identifier: GPL-2.0-or-later
#include "base/message.h"

#include <cerrno>
#include <cstring>

namespace sidpanel {

std::string Message::Text() const {
  if (wording_ == nullptr) return text_;
  std::vector<std::string> parts;
  parts.reserve(parts_.size());
  for (const Message& part : parts_) parts.push_back(part.Text());
  return FillWording(wording_, parts);
}

Message SystemError(int err) {
  static constexpr std::pair<int, const char*> kKnown[] = {
      {ENOENT, TRANSLATABLE("Message", "No such file or directory")},
      {EACCES, TRANSLATABLE("Message", "Permission denied")},
      {EPERM, TRANSLATABLE("Message", "Operation not permitted")},
      {ENOSPC, TRANSLATABLE("Message", "No space left on device")},
      {EDQUOT, TRANSLATABLE("Message", "Disk quota exceeded")},
      {EROFS, TRANSLATABLE("Message", "Read-only file system")},
      {ENOTDIR, TRANSLATABLE("Message", "Not a directory")},
      {EISDIR, TRANSLATABLE("Message", "Is a directory")},
      {EEXIST, TRANSLATABLE("Message", "File exists")},
      {ENOTEMPTY, TRANSLATABLE("Message", "Directory not empty")},
      {EBUSY, TRANSLATABLE("Message", "Device or resource busy")},
      {EIO, TRANSLATABLE("Message", "Input/output error")},
      {ENODEV, TRANSLATABLE("Message", "No such device")},
      {EMFILE, TRANSLATABLE("Message", "Too many open files")}};
  const std::string said = std::strerror(err);
  for (const auto& [number, wording] : kKnown) {
    // Only where the system said exactly this: the text stays what it always was.
    if (number == err && said == wording) return Message::Of(wording);
  }
  return Message(said);
}

Message SystemError(const std::error_code& error) {
  if (error.category() == std::system_category() || error.category() == std::generic_category()) {
    return SystemError(error.value());
  }
  return Message(error.message());
}

std::string FillWording(std::string_view wording, const std::vector<std::string>& parts) {
  std::string out;
  out.reserve(wording.size());
  for (std::size_t i = 0; i < wording.size(); ++i) {
    const char c = wording[i];
    if (c == '%' && i + 1 < wording.size() && wording[i + 1] >= '1' && wording[i + 1] <= '9') {
      const auto n = static_cast<std::size_t>(wording[i + 1] - '1');
      if (n < parts.size()) {
        out += parts[n];
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace sidpanel
