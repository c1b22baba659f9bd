// SPDX-License-Identifier: GPL-2.0-or-later
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

#include "fakes/fakes.h"

extern char** environ;

namespace sidpanel::testing {

std::string HeldNoteScript(int leadMs, int settleMs, int holdMs) {
  std::string script = "set cLFO1on 0\n";
  if (leadMs > 0) script += "wait " + std::to_string(leadMs) + "\n";
  script += "set VCO1_F " + std::to_string(kHeldNoteRegister) +
            "\n"
            "set VCO1_A 15\n"
            "set VCO1_D 15\n"
            "set VCO1_S 0\n"
            "set VCO1_R 15\n"
            "set VCO1_cTri 1\n"
            "set sVolume 15\n"
            "click cTrig1(0)\n";
  script += "wait " + std::to_string(settleMs) + "\ndblclick F00(0)\nwait " +
            std::to_string(holdMs) + "\n";
  return script;
}

pid_t SpawnChild(const std::vector<std::string>& args, const std::vector<std::string>& extra,
                 const std::filesystem::path& outFile, int stdinFd) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const bool replaced = std::any_of(extra.begin(), extra.end(), [&](const std::string& x) {
      // The compared length includes the '=', so an extra PATH=/x replaces PATH but not a longer
      // name such as PATHS.
      const std::size_t name = x.find('=') + 1;
      return entry.compare(0, name, x, 0, name) == 0;
    });
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  // These arrays only point into the strings of args and env, so env must be complete first: a
  // later push_back could move its strings.
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // File actions run in the order added, so descriptor 1 is already the output file here.
  // Duplicating it shares one file offset, which keeps output and error text from overwriting each
  // other.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (stdinFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  pid_t pid = -1;
  // posix_spawnp returns an error number rather than setting -1, and pid is unspecified after a
  // failure, so it is set explicitly.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int WaitChild(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  // An exit status of 3 comes back as 3, an end by SIGKILL (signal 9) as 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string FileText(const std::filesystem::path& file) {
  return FileBytes(file);
}

}  // namespace sidpanel::testing
