#pragma once
// The sidpanel command line: its options, their checks and the help text.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace sidpanel {

struct Options {
  std::string port = "auto";  // auto, ppdev, direct, emulated, none
  std::optional<std::filesystem::path> presetDir;
  bool headless = false;
  // Headless on the emulated board or no link: real time in place of virtual time.
  bool realtime = false;
  std::optional<std::string> script, busTrace, wav;
  std::string chip = "6581";  // 6581, 8580
  std::string clock = "pal";  // pal, ntsc
};

// Parses argv into `options`. Returns an exit status when the program should stop now: 0 after
// printing the help or the version to `out`, 2 after a mistake (told on `err` by BadOption).
std::optional<int> ParseCommandLine(int argc, char** argv, Options& options, std::ostream& out,
                                    std::ostream& err);

// Tells the user about a mistake in how the program was started; returns the exit status 2.
int BadOption(std::ostream& err, const std::string& message);

}  // namespace sidpanel
