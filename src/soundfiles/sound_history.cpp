// SPDX-License-Identifier: GPL-2.0-or-later
#include "soundfiles/sound_history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "base/atomic_file.h"

namespace sidpanel {

namespace fs = std::filesystem;

std::string HistoryStamp(std::chrono::system_clock::time_point when) {
  namespace ch = std::chrono;
  const auto ms = ch::floor<ch::milliseconds>(when);
  const auto whole = ch::floor<ch::seconds>(ms);
  const std::time_t seconds = ch::system_clock::to_time_t(whole);
  const long millis = static_cast<long>((ms - whole).count());
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d.%03ldZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
  return text;
}

bool IsHistoryStamp(std::string_view name) {
  // 20261224T101500.123Z
  if (name.size() != 20) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool ok = i == 8    ? c == 'T'
                    : i == 15 ? c == '.'
                    : i == 19 ? c == 'Z'
                              : (c >= '0' && c <= '9');
    if (!ok) return false;
  }
  return true;
}

bool IsVersionName(std::string_view name, bool* unsaved) {
  constexpr std::size_t kStamp = 20;
  const bool marked =
      name.size() == kStamp + kUnsavedSuffix.size() && name.substr(kStamp) == kUnsavedSuffix;
  if (unsaved) *unsaved = marked;
  return IsHistoryStamp(marked ? name.substr(0, kStamp) : name);
}

namespace {
std::optional<std::chrono::system_clock::time_point> StampTime(std::string_view name) {
  if (!IsVersionName(name)) return std::nullopt;
  const std::string_view stamp = name.substr(0, 20);
  const auto number = [&](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (stamp[i] - '0');
    return v;
  };
  std::tm utc{};
  utc.tm_year = number(0, 4) - 1900;
  utc.tm_mon = number(4, 2) - 1;
  utc.tm_mday = number(6, 2);
  utc.tm_hour = number(9, 2);
  utc.tm_min = number(11, 2);
  utc.tm_sec = number(13, 2);
  const std::time_t seconds = ::timegm(&utc);
  return std::chrono::system_clock::from_time_t(seconds) + std::chrono::milliseconds(number(16, 3));
}
}  // namespace

fs::path HistoryDir(const fs::path& soundFile) {
  return soundFile.parent_path() / ".history" / soundFile.filename();
}

std::vector<HistoryVersion> ListVersions(const fs::path& soundFile) {
  std::vector<HistoryVersion> versions;
  std::error_code ec;
  for (fs::directory_iterator it(HistoryDir(soundFile), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    bool unsaved = false;
    if (IsVersionName(name, &unsaved) && it->is_regular_file(ec))
      versions.push_back({name, it->path(), unsaved});
  }
  std::sort(versions.begin(), versions.end(),
            [](const HistoryVersion& a, const HistoryVersion& b) { return a.stamp > b.stamp; });
  return versions;
}

KeptVersion KeepVersion(const fs::path& soundFile, std::string_view contents, bool unsaved) {
  const fs::path dir = HistoryDir(soundFile);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    return {{},
            Message::Of(TRANSLATABLE("Message", "cannot create the history directory \"%1\": %2"),
                        dir.string(), SystemError(ec))};
  }
  std::vector<HistoryVersion> versions = ListVersions(soundFile);
  if (!versions.empty()) {
    int err = 0;
    const auto newest = ReadWholeFile(versions.front().path, err);
    if (newest && *newest == contents) return {versions.front().path, {}};
  }

  auto when = std::chrono::system_clock::now();
  // A clock set back must not make the new version sort before the ones it follows, and two saves
  // in one millisecond must not share a name. Names hold whole milliseconds, so the comparison does
  // too: a version made in the same millisecond as an unsaved one would otherwise get the plain
  // stamp, which sorts before the marked one.
  if (!versions.empty()) {
    if (const auto newest = StampTime(versions.front().stamp);
        newest && std::chrono::floor<std::chrono::milliseconds>(when) <= *newest) {
      when = *newest + std::chrono::milliseconds(1);
    }
  }
  const std::string mark(unsaved ? kUnsavedSuffix : std::string_view());
  fs::path path = dir / (HistoryStamp(when) + mark);
  for (int attempt = 0; fs::exists(path, ec); ++attempt) {
    if (attempt > 1000)
      return {{},
              Message::Of(TRANSLATABLE("Message", "no free version name in \"%1\""), dir.string())};
    when += std::chrono::milliseconds(1);
    path = dir / (HistoryStamp(when) + mark);
  }
  if (auto error = WriteFileAtomically(path, contents)) return {{}, *error};

  versions = ListVersions(soundFile);
  for (std::size_t i = kKeptVersions; i < versions.size(); ++i) fs::remove(versions[i].path, ec);
  return {path, {}};
}

namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() && text.size() <= 19 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the process that wrote a temporary is gone. This process is taken as gone too: the
// sweep runs before it saves anything, and every save here finishes before the next begins, so a
// temporary with our number is one a dead process with the same number left.
bool WriterGone(std::string_view pidText) {
  const long long pid = std::stoll(std::string(pidText));
  if (pid <= 0 || pid > 0x7fffffff) return false;
  if (pid == ::getpid()) return true;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

bool IsStaleTemporaryName(std::string_view name, std::string_view base) {
  // Exactly what the atomic save makes: ".BASE.tmp-PID-COUNT-TIME", all three in digits.
  const std::string lead = "." + std::string(base) + ".tmp-";
  if (name.size() <= lead.size() || name.compare(0, lead.size(), lead) != 0) return false;
  std::string_view rest = name.substr(lead.size());
  std::string_view parts[3];
  for (int i = 0; i < 3; ++i) {
    const std::size_t dash = i < 2 ? rest.find('-') : rest.size();
    if (dash == std::string_view::npos) return false;
    parts[i] = rest.substr(0, dash);
    if (!AllDigits(parts[i])) return false;
    rest.remove_prefix(i < 2 ? dash + 1 : dash);
  }
  return WriterGone(parts[0]);
}

bool IsStaleSetUpName(std::string_view name, std::string_view dirName) {
  // ".Presets.new-PID", the directory the first run fills before renaming it into place.
  const std::string lead = "." + std::string(dirName) + ".new-";
  if (name.size() <= lead.size() || name.compare(0, lead.size(), lead) != 0) return false;
  const std::string_view pid = name.substr(lead.size());
  return AllDigits(pid) && WriterGone(pid);
}

int RemoveStaleTemporaries(const fs::path& dir, const std::vector<std::string>& soundNames) {
  int removed = 0;
  const auto sweep = [&removed](const fs::path& where, auto isOurs) {
    std::error_code ec;
    for (fs::directory_iterator it(where, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (!isOurs(name) || !it->is_regular_file(ec) || it->is_symlink(ec)) continue;
      if (fs::remove(it->path(), ec)) ++removed;
    }
  };
  sweep(dir, [&](const std::string& name) {
    return std::any_of(soundNames.begin(), soundNames.end(),
                       [&](const std::string& base) { return IsStaleTemporaryName(name, base); });
  });
  for (const std::string& base : soundNames) {
    sweep(HistoryDir(dir / base), [&](const std::string& name) {
      // A version's temporary: ".STAMP.tmp-..." or ".STAMP-unsaved.tmp-...".
      const std::size_t tmp = name.find(".tmp-", 1);
      if (name[0] != '.' || tmp == std::string::npos) return false;
      const std::string version = name.substr(1, tmp - 1);
      return IsVersionName(version) && IsStaleTemporaryName(name, version);
    });
  }
  return removed;
}

}  // namespace sidpanel
