// SPDX-License-Identifier: GPL-2.0-or-later
// A Qt plugin as an attacker would plant it through QT_PLUGIN_PATH: the moment Qt loads it, it
// writes down the capabilities it runs with and whether it can reach the parallel port at 0x378
// (a read of its data register, which changes nothing), then ends the process.

#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#endif

#include <QGenericPlugin>
#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

sigjmp_buf g_fault;

void OnFault(int) {
  siglongjmp(g_fault, 1);
}

// An inb outside the granted ports faults; the handler turns that into the answer.
bool PortReachable() {
#if defined(__x86_64__) || defined(__i386__)
  struct sigaction action {};
  action.sa_handler = OnFault;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGSEGV, &action, nullptr);
  if (sigsetjmp(g_fault, 1) != 0) return false;
  volatile unsigned char value = ::inb(0x378);
  (void)value;
  return true;
#else
  return false;
#endif
}

__attribute__((constructor)) void RecordAndLeave() {
  const char* out = std::getenv("PLANTED_PLUGIN_OUT");
  if (out == nullptr) return;
  {
    std::ifstream status("/proc/self/status");
    std::ofstream record(out, std::ios::app);
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("Cap", 0) == 0) record << line << '\n';
    }
    record << (PortReachable() ? "port 0x378 reachable\n" : "port 0x378 refused\n");
    record << "ran\n";
  }
  ::_exit(0);
}

}  // namespace

class PlantedPlugin final : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "planted.json")

 public:
  QObject* create(const QString&, const QString&) override { return nullptr; }
};

#include "planted_plugin.moc"
