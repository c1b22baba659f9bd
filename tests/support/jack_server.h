// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A JACK server of the test's own, on the dummy driver: MIDI and audio between real JACK clients
// with no sound card. Each instance gets a name no other test run uses, so parallel test runs (and
// other people's servers on the same machine) never meet.

#include <sys/types.h>

#include <string>
#include <vector>

namespace sidpanel::testing {

class JackServer {
 public:
  // Starts `jackd -n NAME -d dummy -r RATE -p PERIOD` and waits (up to 10 s) until a client can
  // connect; while the machine has no server slot free, it tries again for up to 30 s.
  // Running() says whether that worked; Error() says why not.
  explicit JackServer(int periodFrames = 64, int sampleRate = 48000);
  ~JackServer();  // stops the server and waits for it
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  bool Running() const { return running_; }
  const std::string& Error() const { return error_; }
  const std::string& Name() const { return name_; }
  int PeriodFrames() const { return period_; }
  int SampleRate() const { return rate_; }

  // "JACK_DEFAULT_SERVER=NAME": put it in a child's environment so its clients find this server.
  std::string EnvAssignment() const { return "JACK_DEFAULT_SERVER=" + name_; }
  // Sets JACK_DEFAULT_SERVER in this process, for clients the test opens itself.
  void UseInThisProcess() const;

  // Ends the server as a crash would (`signal` SIGKILL) or as its user would (SIGTERM), and waits
  // until it has gone. Its clients are left to find out. A crashed server leaves its entry in the
  // machine's registry of servers (eight at most, shared by everyone), which only a server of the
  // same name takes back: the destructor starts it once more and stops it properly.
  void Kill(int signal);
  // Stops the server where it is (SIGSTOP), as a machine too busy to run it would, or lets it go
  // on (SIGCONT). Its clients keep their connection; no cycle runs meanwhile.
  void Pause(bool paused);
  // Starts it again under the same name, as Running() then says.
  bool Restart();

  // The server's own log so far (its stdout and stderr), for failure messages.
  std::string Log() const;

 private:
  // One attempt: starts jackd and waits until a client can connect.
  bool Start();

  std::string name_;
  std::string logPath_;
  std::string error_;
  int period_;
  int rate_;
  pid_t pid_ = -1;
  bool running_ = false;
  bool crashed_ = false;  // killed without unregistering, not started again since
};

}  // namespace sidpanel::testing
