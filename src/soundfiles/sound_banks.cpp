// SPDX-License-Identifier: GPL-2.0-or-later
#include "soundfiles/sound_banks.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include "base/atomic_file.h"
#include "base/error_sink.h"
#include "soundfiles/number_file.h"
#include "soundfiles/sound_file.h"
#include "soundfiles/sound_history.h"

namespace sidpanel {

namespace fs = std::filesystem;

namespace {

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not a valid one (overlong forms,
// surrogates and code points past U+10FFFF included).
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned min = 0;
  unsigned cp = 0;
  if ((c & 0xE0) == 0xC0) {
    n = 2, min = 0x80, cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, min = 0x800, cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, min = 0x10000, cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Why `text` is no clean one-line UTF-8 text, or nullopt.
Failure CheckText(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Utf8Length(text, i);
    if (n == 0) return Message::Of(TRANSLATABLE("Message", "is not valid UTF-8"));
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // C0 controls, DEL, and the C1 controls (U+0080..U+009F, C2 80..C2 9F).
    if ((n == 1 && (c < 0x20 || c == 0x7F)) ||
        (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)) {
      return Message::Of(TRANSLATABLE("Message", "holds a control character"));
    }
    i += n;
  }
  return std::nullopt;
}

std::string Timestamp() {
  return HistoryStamp(std::chrono::system_clock::now());
}

}  // namespace

const std::vector<std::string>& SlotFileNames() {
  static const std::vector<std::string> names = {"1.6581", "2.6581", "3.6581", "4.6581", "5.6581",
                                                 "6.6581", "7.6581", "8.6581", "9.6581"};
  return names;
}

Failure CheckBankName(std::string_view name) {
  if (name.empty()) return Message::Of(TRANSLATABLE("Message", "a bank needs a name"));
  if (name.size() > kMaxBankName) {
    return Message::Of(TRANSLATABLE("Message", "a bank name has at most %1 bytes"), kMaxBankName);
  }
  if (name == kFirstBank)
    return Message::Of(TRANSLATABLE("Message", "\"Standard\" is the first bank's name"));
  if (name.find('/') != std::string_view::npos)
    return Message::Of(TRANSLATABLE("Message", "a bank name has no \"/\""));
  if (name.front() == '.')
    return Message::Of(TRANSLATABLE("Message", "a bank name does not start with \".\""));
  if (name.front() == ' ' || name.back() == ' ') {
    return Message::Of(TRANSLATABLE("Message", "a bank name does not start or end with a blank"));
  }
  if (const auto bad = CheckText(name))
    return Message::Of(TRANSLATABLE("Message", "the bank name %1"), *bad);
  return std::nullopt;
}

Failure CheckSlotName(std::string_view name) {
  if (name.size() > kMaxSlotName) {
    return Message::Of(TRANSLATABLE("Message", "a sound's name has at most %1 bytes"),
                       kMaxSlotName);
  }
  if (const auto bad = CheckText(name))
    return Message::Of(TRANSLATABLE("Message", "the name %1"), *bad);
  return std::nullopt;
}

fs::path BankDirectory(const fs::path& soundDir, std::string_view name) {
  if (name == kFirstBank) return soundDir;
  return soundDir / kBanksFolder / fs::path(std::string(name));
}

std::vector<std::string> ListBanks(const fs::path& soundDir) {
  std::vector<std::string> banks;
  std::error_code ec;
  for (fs::directory_iterator it(soundDir / kBanksFolder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // A link to a directory elsewhere would let a bank's saves land outside the sound directory.
    if (CheckBankName(name) || it->is_symlink(ec) || !it->is_directory(ec)) continue;
    banks.push_back(name);
  }
  std::sort(banks.begin(), banks.end());
  banks.insert(banks.begin(), std::string(kFirstBank));
  return banks;
}

bool BankExists(const fs::path& soundDir, std::string_view name) {
  const auto banks = ListBanks(soundDir);
  return std::find(banks.begin(), banks.end(), name) != banks.end();
}

Failure ParseSlotNames(std::string_view bytes, SlotNames& names) {
  names = {};
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::size_t slot = 0;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    constexpr const char* kWhere = TRANSLATABLE("Message", "line %1: %2");
    if (slot >= names.size()) {
      // Blank lines after the ninth (an editor's habit) name nothing; anything else is a mistake.
      if (line.empty()) continue;
      return Message::Of(kWhere, slot + 1,
                         Message::Of(TRANSLATABLE("Message", "there are only nine slots")));
    }
    if (const auto bad = CheckSlotName(line)) return Message::Of(kWhere, slot + 1, *bad);
    names[slot++] = std::string(line);
  }
  return std::nullopt;
}

std::string FormatSlotNames(const SlotNames& names) {
  std::string out;
  for (const std::string& n : names) out += n + "\n";
  return out;
}

SlotNames ReadSlotNames(const fs::path& bankDir, ErrorSink& errors) {
  SlotNames names;
  const fs::path file = bankDir / kNamesFile;
  int err = 0;
  const auto bytes = ReadWholeFile(file, err, 1 << 20);
  if (!bytes) {
    if (err != ENOENT) {
      errors.Report(
          Message::Of(TRANSLATABLE("Message", "%1: cannot be read (%2); the sounds have no names"),
                      file.string(), SystemError(err)));
    }
    return names;
  }
  if (const auto bad = ParseSlotNames(*bytes, names)) {
    errors.Report(Message::Of(TRANSLATABLE("Message", "%1: %2; the sounds have no names"),
                              file.string(), *bad));
    names = {};
  }
  return names;
}

bool SaveSlotNames(const fs::path& bankDir, const SlotNames& names, ErrorSink& errors) {
  return SaveWithHistory(bankDir / kNamesFile, FormatSlotNames(names), errors);
}

int RenameNoReplace(const fs::path& staged, const fs::path& target) {
  if (::syscall(SYS_renameat2, AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(),
                RENAME_NOREPLACE) == 0) {
    return 0;
  }
  return errno;
}

std::string FreeBankName(const fs::path& soundDir, const std::string& wanted) {
  const auto taken = [&](const std::string& name) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(BankDirectory(soundDir, name), ec)) || name == kFirstBank;
  };
  if (!taken(wanted)) return wanted;
  for (int n = 2;; ++n) {
    const std::string suffix = " " + std::to_string(n);
    std::string base = wanted.substr(0, kMaxBankName - suffix.size());
    // Cutting must not split a UTF-8 sequence or leave a blank before the number.
    while (!base.empty() && CheckText(base)) base.pop_back();
    while (!base.empty() && base.back() == ' ') base.pop_back();
    const std::string name = base + suffix;
    if (!taken(name) && !CheckBankName(name)) return name;
  }
}

namespace {
constexpr const char* kBankThere = TRANSLATABLE("Message", "there is a bank \"%1\" already");
constexpr const char* kNoBank = TRANSLATABLE("Message", "there is no bank \"%1\"");
}  // namespace

Failure CreateBank(const fs::path& soundDir, std::string_view name) {
  if (const auto bad = CheckBankName(name)) return *bad;
  const fs::path target = BankDirectory(soundDir, name);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(target, ec))) {
    return Message::Of(kBankThere, std::string(name));
  }
  fs::create_directories(soundDir / kBanksFolder, ec);
  if (ec) return Message::Of(kCannotCreate, (soundDir / kBanksFolder).string(), SystemError(ec));
  // Filled beside its place and moved there in one step: no half-made bank ever shows.
  const fs::path staged =
      soundDir / kBanksFolder /
      (".new-" + std::to_string(static_cast<long>(::getpid())) + "-" + Timestamp());
  fs::create_directory(staged, ec);
  if (ec) return Message::Of(kCannotCreate, staged.string(), SystemError(ec));
  const std::string silent = FormatNumberLines(std::array<std::uint8_t, 32>{});
  for (const std::string& slot : SlotFileNames()) {
    if (const auto failed = WriteFileAtomically(staged / slot, silent)) {
      fs::remove_all(staged, ec);
      return *failed;
    }
  }
  if (const int err = RenameNoReplace(staged, target); err != 0) {
    fs::remove_all(staged, ec);
    return Message::Of(TRANSLATABLE("Message", "cannot create the bank %1: %2"), target.string(),
                       SystemError(err));
  }
  return std::nullopt;
}

Failure RenameBank(const fs::path& soundDir, std::string_view from, std::string_view to) {
  if (from == kFirstBank)
    return Message::Of(TRANSLATABLE("Message", "the first bank \"Standard\" keeps its name"));
  if (!BankExists(soundDir, from)) return Message::Of(kNoBank, std::string(from));
  if (const auto bad = CheckBankName(to)) return *bad;
  const int err = RenameNoReplace(BankDirectory(soundDir, from), BankDirectory(soundDir, to));
  if (err == EEXIST || err == ENOTEMPTY) return Message::Of(kBankThere, std::string(to));
  if (err != 0)
    return Message::Of(TRANSLATABLE("Message", "cannot rename the bank: %1"), SystemError(err));
  return std::nullopt;
}

Failure DeleteBank(const fs::path& soundDir, std::string_view name) {
  if (name == kFirstBank)
    return Message::Of(TRANSLATABLE("Message", "the first bank \"Standard\" cannot be deleted"));
  if (!BankExists(soundDir, name)) return Message::Of(kNoBank, std::string(name));
  const fs::path dir = BankDirectory(soundDir, name);
  std::vector<std::string> files = SlotFileNames();
  files.emplace_back(kNamesFile);
  for (const std::string& file : files) {
    int err = 0;
    const auto bytes = ReadWholeFile(dir / file, err);
    if (!bytes) continue;
    const KeptVersion kept = KeepVersion(dir / file, *bytes);
    if (kept.path.empty())
      return Message::Of(TRANSLATABLE("Message", "the bank was not deleted: %1"), kept.error);
  }
  const fs::path deleted = soundDir / kBanksFolder / ".deleted";
  std::error_code ec;
  fs::create_directories(deleted, ec);
  if (ec) return Message::Of(kCannotCreate, deleted.string(), SystemError(ec));
  const int err = RenameNoReplace(dir, deleted / (std::string(name) + "." + Timestamp()));
  if (err != 0)
    return Message::Of(TRANSLATABLE("Message", "cannot delete the bank: %1"), SystemError(err));
  return std::nullopt;
}

}  // namespace sidpanel
