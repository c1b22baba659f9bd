// SPDX-License-Identifier: GPL-2.0-or-later
#include "soundfiles/bank_archive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <system_error>

#include "base/atomic_file.h"
#include "soundfiles/archive_calls.h"
#include "soundfiles/number_file.h"
#include "soundfiles/sound_banks.h"
#include "soundfiles/sound_history.h"

namespace sidpanel {

namespace fs = std::filesystem;

namespace {

// Exports a bank as a zip archive and imports one from a zip or tar archive. Export collects all
// members in memory, packs them there and replaces the target file in one atomic step. Import
// reads the whole file, checks each member's path, type and size, then parses the contents and
// rewrites them in the program's own format. It builds the bank in a staging folder and renames
// that into place, so a reported failure leaves no half-filled bank under a bank's name.
// libarchive's objects are freed through the same run-time function table that made them.
struct ReadCloser {
  const ArchiveCalls* lib;
  void operator()(archive* a) const { lib->archive_read_free(a); }
};
struct WriteCloser {
  const ArchiveCalls* lib;
  void operator()(archive* a) const { lib->archive_write_free(a); }
};
struct EntryFree {
  const ArchiveCalls* lib;
  void operator()(archive_entry* e) const { lib->archive_entry_free(e); }
};

// Member names as a message may quote them: unprintable bytes as \xNN, long names shortened.
std::string Quote(std::string_view name) {
  // A tab becomes \x09 and a quote \x22; escaping the quote and the backslash keeps the quoted
  // text unambiguous. Bytes from 0x80 up pass unchanged, so UTF-8 stays readable. The limit of 80
  // counts bytes of the name, not of the escaped text.
  std::string out = "\"";
  for (std::size_t i = 0; i < name.size() && i < 80; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (name.size() > 80) out += "...";
  return out + "\"";
}

bool IsSlotMember(std::string_view name) {
  const auto& slots = SlotFileNames();
  return std::find(slots.begin(), slots.end(), name) != slots.end();
}

// Why a member's path is not one a bank holds, or nullopt for one of its ten names.
constexpr const char* kAbsolute = TRANSLATABLE("Message", "member %1 has an absolute path");

// Only an exact match is accepted. The later tests merely choose the message, since every other
// name is refused: "./1.6581" passes them all and ends at the last one.
Failure CheckMemberPath(std::string_view name) {
  if (IsSlotMember(name) || name == kNamesFile) return std::nullopt;
  if (!name.empty() && name.front() == '/') return Message::Of(kAbsolute, Quote(name));
  // Any ".." component climbs; Windows separators count as well, some archivers write them.
  std::string normal(name);
  std::replace(normal.begin(), normal.end(), '\\', '/');
  // Walks the components between separators. In "a/../b" the first is 0 to 1 and the second 2 to
  // 4, which is "..". A name such as "a..b" is one component and does not match. After the last
  // component, end is the size and start passes it, which ends the loop.
  for (std::size_t start = 0; start <= normal.size();) {
    const std::size_t end = std::min(normal.find('/', start), normal.size());
    if (normal.compare(start, end - start, "..") == 0) {
      return Message::Of(TRANSLATABLE("Message", "member %1 climbs out of the bank's folder"),
                         Quote(name));
    }
    start = end + 1;
  }
  // A drive letter, as in "C:", counts as an absolute path too.
  if (normal.size() > 1 && normal[1] == ':') return Message::Of(kAbsolute, Quote(name));
  return Message::Of(TRANSLATABLE("Message",
                                  "member %1 is no part of a bank (a bank holds 1.6581 to 9.6581 "
                                  "and names.txt)"),
                     Quote(name));
}

}  // namespace

constexpr const char* kNoArchive = TRANSLATABLE("Message", "cannot make the archive: %1");

Failure ExportBank(const fs::path& soundDir, std::string_view bank, const fs::path& file) {
  if (!BankExists(soundDir, bank))
    return Message::Of(TRANSLATABLE("Message", "there is no bank \"%1\""), std::string(bank));
  const fs::path dir = BankDirectory(soundDir, bank);
  std::vector<std::pair<std::string, std::string>> members;
  for (const std::string& slot : SlotFileNames()) {
    int err = 0;
    // These are the limits ImportBank applies, so an exported member is not too large to come
    // back. One unreadable slot stops the export before anything is written.
    auto bytes = ReadWholeFile(dir / slot, err, kMaxSlotMemberBytes);
    if (!bytes) {
      return Message::Of(
          TRANSLATABLE("Message", "the bank was not exported: %1 cannot be read (%2)"),
          (dir / slot).string(), SystemError(err));
    }
    members.emplace_back(slot, std::move(*bytes));
  }
  int err = 0;
  if (auto names = ReadWholeFile(dir / kNamesFile, err, kMaxNamesMemberBytes)) {
    members.emplace_back(std::string(kNamesFile), std::move(*names));
  } else if (err != ENOENT) {
    // The names file is optional: ENOENT leaves it out of the archive, but any other error stops
    // the export rather than losing the names silently.
    return Message::Of(TRANSLATABLE("Message", "the bank was not exported: %1 cannot be read (%2)"),
                       (dir / kNamesFile).string(), SystemError(err));
  }

  Message why;
  const ArchiveCalls* lib = Archive(why);
  if (lib == nullptr) return Message::Of(kNoArchive, why);
  std::unique_ptr<archive, WriteCloser> a(lib->archive_write_new(), WriteCloser{lib});
  std::string out;
  lib->archive_write_set_format_zip(a.get());
  // Deflate only: the files are tiny, and every unzip reads it.
  lib->archive_write_set_options(a.get(), "zip:compression=deflate");
  // libarchive delivers its output in pieces and expects the number of bytes taken. The lambda
  // captures nothing, so that it converts to a plain function pointer; the string comes in through
  // `data`.
  const auto write = [](archive*, void* data, const void* buffer, size_t size) -> la_ssize_t {
    static_cast<std::string*>(data)->append(static_cast<const char*>(buffer), size);
    return static_cast<la_ssize_t>(size);
  };
  if (lib->archive_write_open(a.get(), &out, nullptr, write, nullptr) != ARCHIVE_OK) {
    return Message::Of(kNoArchive, lib->archive_error_string(a.get()));
  }
  const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  for (const auto& [name, bytes] : members) {
    std::unique_ptr<archive_entry, EntryFree> e(lib->archive_entry_new(), EntryFree{lib});
    lib->archive_entry_set_pathname(e.get(), name.c_str());
    lib->archive_entry_set_filetype(e.get(), AE_IFREG);
    lib->archive_entry_set_perm(e.get(), 0644);
    // The header is written before the data, so the size has to be set first. A write that takes
    // fewer bytes than that counts as a failure.
    lib->archive_entry_set_size(e.get(), static_cast<la_int64_t>(bytes.size()));
    lib->archive_entry_set_mtime(e.get(), now, 0);
    if (lib->archive_write_header(a.get(), e.get()) != ARCHIVE_OK ||
        lib->archive_write_data(a.get(), bytes.data(), bytes.size()) !=
            static_cast<la_ssize_t>(bytes.size())) {
      return Message::Of(kNoArchive, lib->archive_error_string(a.get()));
    }
  }
  // Closing writes the zip's central directory, so `out` is a complete archive only after this
  // succeeds.
  if (lib->archive_write_close(a.get()) != ARCHIVE_OK) {
    return Message::Of(kNoArchive, lib->archive_error_string(a.get()));
  }
  if (const auto failed = WriteFileAtomically(file, out))
    return Message::Of(TRANSLATABLE("Message", "the bank was not exported: %1"), *failed);
  return std::nullopt;
}

// On success returns the name the bank really got, which FreeBankName picks from the wanted one;
// otherwise an empty name and the reason. Nothing on disk changes until every member has been
// checked and parsed.
ImportedBank ImportBank(const fs::path& soundDir, const fs::path& file,
                        const std::optional<std::string>& name) {
  const auto refuse = [&file](const Message& why) {
    return ImportedBank{
        {}, Message::Of(TRANSLATABLE("Message", "%1: not imported: %2"), file.string(), why)};
  };
  // "member "name" is a hard link" and the like.
  const auto member = [](const char* wording, const std::string& name) {
    return Message::Of(wording, Quote(name));
  };
  // A name the caller gave is refused when it is not valid, but one taken from the file is only a
  // suggestion, replaced by "Import". "Lead.zip" suggests "Lead", and "Lead.tar.gz" suggests
  // "Lead.tar".
  std::string wanted = name ? *name : file.stem().string();
  if (const auto bad = CheckBankName(wanted)) {
    if (name) return refuse(*bad);
    wanted = "Import";
  }

  // The whole file is read first (a FIFO or device is no archive, and a huge one is refused
  // before any of it is unpacked).
  int err = 0;
  const auto bytes = ReadWholeFile(file, err, kMaxArchiveBytes);
  if (!bytes) {
    if (err == EFBIG) {
      return refuse(
          Message::Of(TRANSLATABLE("Message", "the file is larger than a bank can be (%1 KiB)"),
                      kMaxArchiveBytes >> 10));
    }
    return refuse(err == ENODEV || err == EISDIR
                      ? Message::Of(TRANSLATABLE("Message", "it is not a regular file"))
                      : SystemError(err));
  }
  Message why;
  const ArchiveCalls* lib = Archive(why);
  if (lib == nullptr) return refuse(why);
  std::unique_ptr<archive, ReadCloser> a(lib->archive_read_new(), ReadCloser{lib});
  // Only these formats are recognised; the gzip filter admits compressed tar files.
  lib->archive_read_support_format_zip(a.get());
  lib->archive_read_support_format_tar(a.get());
  lib->archive_read_support_filter_gzip(a.get());
  // The archive reads straight from `bytes`, which must therefore outlive it; being declared
  // earlier, it is destroyed later.
  if (lib->archive_read_open_memory(a.get(), bytes->data(), bytes->size()) != ARCHIVE_OK) {
    return refuse(Message::Of(TRANSLATABLE("Message", "it is no bank archive (%1)"),
                              lib->archive_error_string(a.get())));
  }
  std::map<std::string, std::string> members;
  // count is the number of members already taken, so the first one beyond the limit is refused
  // before its data is read.
  for (int count = 0;; ++count) {
    archive_entry* e = nullptr;
    const int r = lib->archive_read_next_header(a.get(), &e);
    if (r == ARCHIVE_EOF) break;
    // Warnings are refused as well: anything but ARCHIVE_OK ends the import.
    if (r != ARCHIVE_OK) {
      return refuse(Message::Of(TRANSLATABLE("Message", "the archive is damaged (%1)"),
                                lib->archive_error_string(a.get())));
    }
    if (count >= kMaxMembers)
      return refuse(
          Message::Of(TRANSLATABLE("Message", "it holds more than the ten files of a bank")));
    const char* raw = lib->archive_entry_pathname(e);
    const std::string name = raw ? raw : "";
    // A missing path has become an empty name, which is refused here, as is a folder entry such as
    // "bank/".
    if (const auto bad = CheckMemberPath(name)) return refuse(*bad);
    if (lib->archive_entry_filetype(e) == AE_IFLNK)
      return refuse(member(TRANSLATABLE("Message", "member %1 is a symbolic link"), name));
    // In a tar a hard link may carry the type of a plain file, so the type test below would not be
    // enough.
    if (lib->archive_entry_hardlink(e) != nullptr)
      return refuse(member(TRANSLATABLE("Message", "member %1 is a hard link"), name));
    if (lib->archive_entry_filetype(e) != AE_IFREG)
      return refuse(member(TRANSLATABLE("Message", "member %1 is not a plain file"), name));
    // Without this, emplace would silently keep the first of two members with the same name.
    if (members.count(name))
      return refuse(member(TRANSLATABLE("Message", "member %1 comes twice"), name));
    const std::size_t limit = name == kNamesFile ? kMaxNamesMemberBytes : kMaxSlotMemberBytes;
    // A streamed zip member may state no size; the reading loop then finds out whether it is too
    // long.
    if (lib->archive_entry_size_is_set(e) &&
        lib->archive_entry_size(e) > static_cast<la_int64_t>(limit)) {
      return refuse(Message::Of(TRANSLATABLE("Message",
                                             "member %1 is %2 bytes, more than such a file can be "
                                             "(%3)"),
                                Quote(name), static_cast<long long>(lib->archive_entry_size(e)),
                                limit));
    }
    // The size in the header may lie: read no more than the limit allows, whatever it says.
    std::string data;
    char buffer[4096];
    for (;;) {
      const la_ssize_t n = lib->archive_read_data(a.get(), buffer, sizeof buffer);
      if (n < 0) {
        return refuse(Message::Of(TRANSLATABLE("Message", "member %1 cannot be unpacked (%2)"),
                                  Quote(name), lib->archive_error_string(a.get())));
      }
      if (n == 0) break;
      // Tested before appending, so data never exceeds the limit; exactly limit bytes are still
      // accepted.
      if (data.size() + static_cast<std::size_t>(n) > limit) {
        return refuse(Message::Of(
            TRANSLATABLE("Message", "member %1 is more than such a file can be (%2 bytes)"),
            Quote(name), limit));
      }
      data.append(buffer, static_cast<std::size_t>(n));
    }
    members.emplace(name, std::move(data));
  }

  // The contents: nine good slots; names when given.
  std::map<std::string, std::string> files;
  // Looks for each expected slot instead of walking the members, so that a missing one is noticed.
  // Each has to parse into 32 values.
  for (const std::string& slot : SlotFileNames()) {
    const auto it = members.find(slot);
    if (it == members.end())
      return refuse(Message::Of(TRANSLATABLE("Message", "it has no %1"), slot));
    std::array<std::uint8_t, 32> values{};
    std::istringstream in(it->second);
    if (const auto problem = ReadNumberFields(in, values)) {
      return refuse(Message::Of(TRANSLATABLE("Message", "%1: line %2: %3"), slot, problem->line,
                                problem->what));
    }
    // Written in the slot file's own format: the same bytes for every file this program wrote.
    files[slot] = FormatNumberLines(values);
  }
  // An archive without names is accepted, and the new bank then has no names file.
  if (const auto it = members.find(std::string(kNamesFile)); it != members.end()) {
    SlotNames names;
    if (const auto bad = ParseSlotNames(it->second, names)) {
      return refuse(Message::Of(kPlaceWording, std::string(kNamesFile), *bad));
    }
    files[std::string(kNamesFile)] = FormatSlotNames(names);
  }

  std::error_code ec;
  const fs::path banks = soundDir / kBanksFolder;
  fs::create_directories(banks, ec);
  if (ec) return refuse(Message::Of(kCannotCreate, banks.string(), SystemError(ec)));
  // Staged inside the banks folder so that the final rename stays within one file system. The
  // process id and the time stamp keep imports apart.
  const fs::path staged = banks / (".import-" + std::to_string(static_cast<long>(::getpid())) +
                                   "-" + HistoryStamp(std::chrono::system_clock::now()));
  fs::remove_all(staged, ec);
  // create_directory returns false without an error when the folder already exists, so both
  // results are tested.
  if (!fs::create_directory(staged, ec) || ec) {
    return refuse(Message::Of(kCannotCreate, staged.string(), SystemError(ec)));
  }
  for (const auto& [member, contents] : files) {
    if (const auto failed = WriteFileAtomically(staged / member, contents)) {
      fs::remove_all(staged, ec);
      return refuse(*failed);
    }
  }
  // Another bank could take the name between the look and the move: the move never replaces.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The name is chosen anew on each try. EEXIST or ENOTEMPTY means it was taken in the meantime;
    // any other error would not go away by trying again, so it ends the import.
    const std::string bank = FreeBankName(soundDir, wanted);
    const int moved = RenameNoReplace(staged, BankDirectory(soundDir, bank));
    if (moved == 0) return {bank, {}};
    if (moved != EEXIST && moved != ENOTEMPTY) {
      fs::remove_all(staged, ec);
      return refuse(Message::Of(TRANSLATABLE("Message", "cannot move the new bank into place: %1"),
                                SystemError(moved)));
    }
  }
  fs::remove_all(staged, ec);
  return refuse(Message::Of(TRANSLATABLE("Message", "no free name for the new bank")));
}

}  // namespace sidpanel
