// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnose/diagnose.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>

#include "base/legacy_ports.h"
#include "soundfiles/directory_lock.h"

namespace sidpanel {

namespace fs = std::filesystem;

namespace {

std::string Hex(long value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%lX", static_cast<unsigned long>(value));
  return text;
}

std::string Octal(unsigned mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", mode & 07777);
  return text;
}

std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
    line.pop_back();
  return line;
}

std::vector<std::string> SortedNames(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  // parport2 before parport10.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return names;
}

std::string UserName(const DiagnoseEnv& env) {
  return env.userName.empty() ? "$USER" : env.userName;
}

// One port as the kernel's parport driver publishes it.
struct KernelPort {
  std::string name;  // parportN
  std::optional<long> base, baseHi;
  std::string modes;
  std::string active;                // the driver that has the port claimed now, or "none"
  std::vector<std::string> drivers;  // the drivers registered on it
  fs::path node;                     // /dev/parportN
  bool LpRegistered() const {
    return std::any_of(drivers.begin(), drivers.end(),
                       [](const std::string& d) { return d.rfind("lp", 0) == 0; });
  }
};

std::vector<KernelPort> KernelPorts(const DiagnoseEnv& env) {
  std::vector<KernelPort> ports;
  for (const auto& name : SortedNames(env.procParport)) {
    if (name.rfind("parport", 0) != 0) continue;
    const fs::path dir = env.procParport / name;
    KernelPort p;
    p.name = name;
    std::istringstream bases(FirstLine(dir / "base-addr"));
    long base = 0, hi = 0;
    if (bases >> base) p.base = base;
    if (bases >> hi) p.baseHi = hi;
    p.modes = FirstLine(dir / "modes");
    p.active = FirstLine(dir / "devices" / "active");
    for (const auto& d : SortedNames(dir / "devices")) {
      if (d != "active") p.drivers.push_back(d);
    }
    p.node = env.dev / name;
    ports.push_back(std::move(p));
  }
  return ports;
}

// USB printer adapters: interfaces bound to the usblp driver, and their /dev/usb/lpN nodes.
std::vector<std::string> UsbPrinters(const DiagnoseEnv& env) {
  std::vector<std::string> found;
  for (const auto& name : SortedNames(env.usblpDriver)) {
    if (name.find(':') != std::string::npos) found.push_back("USB interface " + name);
  }
  for (const auto& name : SortedNames(env.dev / "usb")) {
    if (name.rfind("lp", 0) == 0) found.push_back((env.dev / "usb" / name).string());
  }
  return found;
}

bool LegacyBase(long base) {
  return std::find(legacy::kCandidateBases.begin(), legacy::kCandidateBases.end(), base) !=
         legacy::kCandidateBases.end();
}

// Whether this user may open the device node, and if not, the one command that fixes it.
struct NodeAccess {
  bool exists = false;
  bool mayOpen = false;
  std::string owner;  // "root:lp 0660"
  std::string fix;    // empty when nothing needs fixing
};

NodeAccess CheckNode(const DiagnoseEnv& env, const fs::path& node) {
  NodeAccess a;
  struct stat st {};
  if (::stat(node.c_str(), &st) != 0) {
    a.fix = "sudo modprobe ppdev   (the ppdev driver makes " + node.string() + ")";
    return a;
  }
  a.exists = true;
  std::string user = std::to_string(st.st_uid);
  if (const passwd* pw = ::getpwuid(st.st_uid); pw != nullptr && pw->pw_name != nullptr) {
    user = pw->pw_name;
  }
  std::string group = env.groupName ? env.groupName(st.st_gid) : std::string();
  if (group.empty()) group = std::to_string(st.st_gid);
  a.owner = user + ":" + group + " " + Octal(st.st_mode);
  a.mayOpen = env.mayAccess && env.mayAccess(node, R_OK | W_OK);
  if (a.mayOpen) return a;
  if ((st.st_mode & 060) != 060) {
    a.fix = "sudo chmod g+rw " + node.string() + "   (and a udev rule to keep it so)";
  } else if (env.accountInGroup && env.accountInGroup(st.st_gid) &&
             !(env.processInGroup && env.processInGroup(st.st_gid))) {
    a.fix =
        "log out and in again: your account is in the group " + group + ", this session not yet";
  } else {
    a.fix = "sudo usermod -aG " + group + " " + UserName(env) + "   (then log out and in again)";
  }
  return a;
}

// The first candidate (in detection's order) that the ppdev backend could open.
std::optional<KernelPort> OpenableCandidate(const DiagnoseEnv& env,
                                            const std::vector<KernelPort>& ports) {
  for (std::int32_t base : legacy::kCandidateBases) {
    for (const auto& p : ports) {
      if (p.base && *p.base == base && CheckNode(env, p.node).mayOpen) return p;
    }
  }
  return std::nullopt;
}

bool HasCapability(const DiagnoseEnv& env, int bit) {
  std::ifstream in(env.procSelfStatus);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("CapEff:", 0) != 0) continue;
    unsigned long long caps = 0;
    std::istringstream(line.substr(7)) >> std::hex >> caps;
    return (caps >> bit) & 1;
  }
  return false;
}

constexpr int kCapSysRawio = 17;

}  // namespace

void DiagnoseVersion(const DiagnoseEnv& env, DiagnoseReport& report) {
  report.Line("sidpanel " + env.version + ", GPL-2.0-or-later");
  if (!env.program.empty()) report.Line("program: " + env.program.string());
}

void DiagnoseChipLink(const DiagnoseEnv& env, DiagnoseReport& report) {
  const auto ports = KernelPorts(env);
  if (const auto p = OpenableCandidate(env, ports)) {
    report.Line("--port auto would choose ppdev: " + p->node.string() + " at " + Hex(*p->base) +
                " can be opened (whether a board answers there shows at start-up)");
    report.CanSound();
    return;
  }
  std::string why = ports.empty() ? "the kernel knows no parallel port"
                                  : "no parallel port at " + legacy::CandidateList(" or ") +
                                        " can be opened by this user (see below)";
  report.Line("--port auto would choose the emulated board: " + why);
}

void DiagnoseParallelPorts(const DiagnoseEnv& env, DiagnoseReport& report) {
  const auto ports = KernelPorts(env);
  const auto usb = UsbPrinters(env);
  if (ports.empty()) {
    report.Line("the kernel knows no parallel port (" + env.procParport.string() +
                " is missing or empty)");
    if (!usb.empty()) {
      std::string list;
      for (const auto& u : usb) list += (list.empty() ? "" : ", ") + u;
      report.Line("a USB printer adapter (usblp) is all there is: " + list);
      report.Line(
          "such adapters speak only the printer protocol and cannot drive the board; "
          "it needs a real parallel port (on the mainboard or a PCI/PCIe card)");
    } else {
      report.Line("on a machine with a port: sudo modprobe parport_pc ppdev");
    }
  }
  std::vector<std::string> seenNodes;
  for (const auto& p : ports) {
    std::string head = p.name + ": base ";
    head += p.base ? Hex(*p.base) : std::string("unknown");
    if (p.baseHi && *p.baseHi != 0) head += " (high " + Hex(*p.baseHi) + ")";
    head += ", modes " + (p.modes.empty() ? std::string("unknown") : p.modes);
    report.Line(head);
    if (p.base) {
      report.Line(LegacyBase(*p.base)
                      ? "  at a legacy address: port detection probes it"
                      : "  not at a legacy address (" + legacy::CandidateList(", ") +
                            "): port detection does not probe it");
    }
    std::string drivers;
    for (const auto& d : p.drivers) drivers += (drivers.empty() ? "" : ", ") + d;
    report.Line("  drivers registered: " + (drivers.empty() ? std::string("none") : drivers) +
                "; claimed now by: " + (p.active.empty() ? std::string("unknown") : p.active));
    if (p.LpRegistered()) {
      report.Line(
          "  the lp printer driver shares this port: a claim waits while it prints; to "
          "free the port: sudo modprobe -r lp");
    }
    const NodeAccess a = CheckNode(env, p.node);
    seenNodes.push_back(p.node.filename().string());
    if (!a.exists) {
      report.Line("  " + p.node.string() + " does not exist; fix: " + a.fix);
    } else {
      report.Line(
          "  " + p.node.string() + " (" + a.owner + "): " +
          (a.mayOpen ? "this user may open it" : "this user may not open it; fix: " + a.fix));
    }
  }
  // Device nodes the kernel's port list does not explain.
  for (const auto& name : SortedNames(env.dev)) {
    if (name.rfind("parport", 0) != 0) continue;
    if (std::find(seenNodes.begin(), seenNodes.end(), name) != seenNodes.end()) continue;
    report.Line((env.dev / name).string() + ": no port known to the kernel behind it");
  }
  if (!ports.empty() && !usb.empty()) {
    std::string list;
    for (const auto& u : usb) list += (list.empty() ? "" : ", ") + u;
    report.Line("also a USB printer adapter (usblp): " + list +
                "; such adapters cannot drive the board");
  }
}

void DiagnoseRawIo(const DiagnoseEnv& env, DiagnoseReport& report) {
#if defined(__x86_64__) || defined(__i386__)
  if (HasCapability(env, kCapSysRawio)) {
    report.Line("possible: this process has CAP_SYS_RAWIO (--port direct reaches " +
                legacy::CandidateList(" and ") + ")");
    // Reaching the addresses is no use without a port behind them.
    const auto ports = KernelPorts(env);
    if (std::any_of(ports.begin(), ports.end(),
                    [](const KernelPort& p) { return p.base && LegacyBase(*p.base); })) {
      report.CanSound();
    } else {
      report.Line("  but the kernel knows no port at those addresses");
    }
  } else {
    report.Line(
        "not possible: this process lacks CAP_SYS_RAWIO; --port direct needs it (see the "
        "README on giving it to the program, never to a shell)");
    if (!env.program.empty()) {
      report.Line("  fix: sudo setcap cap_sys_rawio+ep " + env.program.string());
    }
  }
#else
  (void)env;
  report.Line("not possible: this machine has no x86 port I/O; use ppdev");
#endif
}

void DiagnoseSoundDirectory(const DiagnoseEnv& env, DiagnoseReport& report) {
  const fs::path& dir = env.sounds.path;
  report.Line(DescribeSoundDirectory(env.sounds).Text());
  std::error_code ec;
  if (!fs::exists(dir, ec)) {
    // Creating it needs its nearest existing ancestor writable (a read-only home is not).
    const fs::path existing = NearestExisting(dir);
    if (existing.empty() || !fs::is_directory(existing, ec) || !env.mayAccess ||
        !env.mayAccess(existing, W_OK | X_OK)) {
      report.Line("  does not exist and cannot be created: " +
                  (existing.empty() ? std::string("no part of it exists")
                                    : existing.string() + " is not writable by this user") +
                  "; the factory sounds are loaded read only and nothing can be saved");
      return;
    }
    report.Line(env.sounds.origin == SoundDirectory::Origin::UserData
                    ? "  does not exist yet: the next start creates it with the factory sounds"
                    : "  does not exist: \"Ende\" creates it");
    return;
  }
  if (!fs::is_directory(dir, ec)) {
    report.Line("  is not a directory: no sound can be saved there");
    return;
  }
  const bool writable = env.mayAccess && env.mayAccess(dir, W_OK | X_OK);
  report.Line(writable ? "  writable" : "  not writable by this user: saves will fail");
  int sounds = 0;
  for (const auto& name : SoundFileNames()) sounds += fs::is_regular_file(dir / name, ec) ? 1 : 0;
  report.Line("  " + std::to_string(sounds) + " of " + std::to_string(SoundFileNames().size()) +
              " sound files present");
  if (const auto holder = DirectoryLock::Holder(dir)) {
    report.Line(*holder > 0 ? "  locked by process " + std::to_string(*holder) +
                                  ": another sidpanel is using it"
                            : "  locked by another process: another sidpanel is using it");
  } else {
    report.Line("  not locked (no instance is using it)");
  }
}

std::vector<DiagnoseSection> DiagnoseSections() {
  return {
      {"Version", DiagnoseVersion},
      {"Chip link", DiagnoseChipLink},
      {"Parallel ports", DiagnoseParallelPorts},
      {"Raw I/O", DiagnoseRawIo},
      {"Audio", DiagnoseAudio},
      {"MIDI", DiagnoseMidi},
      {"Timing", DiagnoseTiming},
      {"Sound directory", DiagnoseSoundDirectory},
  };
}

int RunDiagnose(const DiagnoseEnv& env, const std::vector<DiagnoseSection>& sections,
                std::ostream& out) {
  DiagnoseReport report;
  out << "sidpanel --diagnose\n";
  for (const auto& section : sections) {
    report.Clear();
    section.run(env, report);
    out << '\n' << section.title << ":\n";
    for (const auto& line : report.Lines()) out << "  " << line << '\n';
  }
  out << '\n'
      << (report.AnythingCanSound() ? "Result: sidpanel can make sound here.\n"
                                    : "Result: nothing here can make sound (no usable port, no "
                                      "raw I/O, no audio output).\n");
  out.flush();
  return report.AnythingCanSound() ? 0 : 1;
}

DiagnoseEnv DiagnoseEnv::System() {
  DiagnoseEnv env;
  env.mayAccess = [](const fs::path& path, int mode) {
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
  };
  env.groupName = [](gid_t gid) -> std::string {
    const group* g = ::getgrgid(gid);
    return g != nullptr && g->gr_name != nullptr ? g->gr_name : "";
  };
  env.processInGroup = [](gid_t gid) {
    if (::getegid() == gid) return true;
    const int n = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(n > 0 ? static_cast<std::size_t>(n) : 0);
    if (n > 0 && ::getgroups(n, groups.data()) == n) {
      return std::find(groups.begin(), groups.end(), gid) != groups.end();
    }
    return false;
  };
  const passwd* pw = ::getpwuid(::geteuid());
  std::string user = pw != nullptr && pw->pw_name != nullptr ? pw->pw_name : "";
  const gid_t primary = pw != nullptr ? pw->pw_gid : ::getegid();
  env.userName = user;
  env.accountInGroup = [user, primary](gid_t gid) {
    if (user.empty()) return false;
    int n = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    if (::getgrouplist(user.c_str(), primary, groups.data(), &n) < 0) {
      groups.resize(static_cast<std::size_t>(n));
      if (::getgrouplist(user.c_str(), primary, groups.data(), &n) < 0) return false;
    }
    groups.resize(static_cast<std::size_t>(n));
    return std::find(groups.begin(), groups.end(), gid) != groups.end();
  };
  return env;
}

}  // namespace sidpanel
