// A Qt plugin as an attacker would plant it through QT_PLUGIN_PATH: the moment Qt loads it, it
// writes down the capabilities it runs with, then ends the process.

#include <unistd.h>

#include <QGenericPlugin>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

__attribute__((constructor)) void RecordAndLeave() {
  const char* out = std::getenv("PLANTED_PLUGIN_OUT");
  if (out == nullptr) return;
  {
    std::ifstream status("/proc/self/status");
    std::ofstream record(out, std::ios::app);
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("Cap", 0) == 0) record << line << '\n';
    }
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
