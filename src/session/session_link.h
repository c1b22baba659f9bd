// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The program in a studio's session: a session manager starts it, tells it where the session
// keeps its files and asks it to save. This is the connection to that manager, whatever carries
// it (the NSM protocol over OSC in the program; a fake in the tests).

#include <string>
#include <vector>

namespace sidpanel {

// What the program tells the manager when it joins.
struct SessionAnnouncement {
  std::string appName;     // shown in the session's list of clients
  std::string executable;  // what the manager runs to start the program again
  int pid = 0;
};

// A message from the manager.
struct SessionMessage {
  enum class Kind {
    kWelcome,  // the announcement was accepted
    kRefused,  // the announcement was refused: `text` says why
    kOpen,     // open (or create) the session's files under `path`
    kSave,     // save everything now, and keep running
  };
  Kind kind = Kind::kSave;
  std::string path;      // kOpen: the session's place for this client
  std::string name;      // kOpen: the session's display name
  std::string clientId;  // kOpen: this client's id in the session
  std::string text;      // kWelcome, kRefused: the manager's words
};

// Thread: one thread at a time (the program's start-up, then the panel's thread).
class SessionLink {
 public:
  virtual ~SessionLink() = default;
  virtual void Announce(const SessionAnnouncement& announcement) = 0;
  // Readable while a message may wait; Take then returns it. -1: never.
  virtual int WakeFd() const = 0;
  // The messages that arrived, oldest first; never waits.
  virtual std::vector<SessionMessage> Take() = 0;
  // The answer to a request (`what`: "open" or "save"): done, or failed with `message`.
  virtual void Reply(const std::string& what, const std::string& message) = 0;
  virtual void Fail(const std::string& what, const std::string& message) = 0;
};

}  // namespace sidpanel
