// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The program's side of a session: joining (announce, then wait for the manager's "open"), and
// later answering "save" requests with the program's own save. The manager's other messages are
// taken and left unanswered, as the protocol allows for what a client does not offer.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "session/session_link.h"

namespace sidpanel {

struct SessionOpen {
  std::string path;  // the session's place for this program: its sound directory
  std::string name;
  std::string clientId;
};

// Thread: one thread at a time; Join at start-up, Serve on the panel's thread.
class SessionClient {
 public:
  explicit SessionClient(SessionLink& link) : link_(link) {}

  // Announces and waits up to `timeout` for the manager to say where the session is. Nothing,
  // with `error` saying why, when the manager refused, never answered or sent no "open" in time.
  std::optional<SessionOpen> Join(const SessionAnnouncement& announcement,
                                  std::chrono::milliseconds timeout, std::string& error);
  // Tells the manager whether the session's files are open (an empty `problem`) or not.
  void Opened(const std::string& problem);

  // Answers what has arrived: each "save" calls `save`, which saves as "Ende" does and returns
  // the problem when it could not (empty: saved). A second "open" is refused: the program cannot
  // move to another session while it runs.
  void Serve(const std::function<std::string()>& save);
  int WakeFd() const { return link_.WakeFd(); }

 private:
  SessionLink& link_;
};

}  // namespace sidpanel
