// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/session_client.h"

#include <poll.h>

#include <cerrno>

namespace sidpanel {

// Holds the program's half of the talk with a session manager, over a SessionLink. Join announces
// the program, then alternates between taking what has arrived and sleeping on the link's
// descriptor until an open request, a refusal or the deadline. It leaves an accepted open
// unanswered: the caller opens the files and reports the result through Opened. After that, Serve
// answers whatever requests have come in, without waiting.
std::optional<SessionOpen> SessionClient::Join(const SessionAnnouncement& announcement,
                                               std::chrono::milliseconds timeout,
                                               std::string& error) {
  link_.Announce(announcement);
  // One deadline covers all rounds, so other messages do not prolong the wait, and a steady clock
  // ignores changes of the system time.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    for (const SessionMessage& m : link_.Take()) {
      switch (m.kind) {
        case SessionMessage::Kind::kRefused:
          error = "the session manager refused the program: " + m.text;
          return std::nullopt;
        case SessionMessage::Kind::kOpen:
          if (m.path.empty()) {
            link_.Fail("open", "no path given");
            error = "the session manager named no place for the session's files";
            return std::nullopt;
          }
          return SessionOpen{m.path, m.name, m.clientId};
        case SessionMessage::Kind::kSave:
          // Nothing is open yet, so nothing can be saved.
          link_.Fail("save", "the session is not open yet");
          break;
        case SessionMessage::Kind::kWelcome:
          break;
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Tested after taking, so messages already there count even with a timeout of 0.
    if (left.count() <= 0) {
      error = "the session manager did not say where the session is within " +
              std::to_string(timeout.count() / 1000) + " s";
      return std::nullopt;
    }
    pollfd fd{link_.WakeFd(), POLLIN, 0};
    // Without a descriptor (-1) the count is 0 and poll merely sleeps out the time left. An
    // interrupted wait (EINTR) goes round again with the time recomputed.
    if (::poll(&fd, fd.fd >= 0 ? 1 : 0, static_cast<int>(left.count())) < 0 && errno != EINTR) {
      error = "waiting for the session manager failed";
      return std::nullopt;
    }
  }
}

void SessionClient::Opened(const std::string& problem) {
  if (problem.empty()) {
    link_.Reply("open", "sounds open");
  } else {
    link_.Fail("open", problem);
  }
}

void SessionClient::Serve(const std::function<std::string()>& save) {
  for (const SessionMessage& m : link_.Take()) {
    if (m.kind == SessionMessage::Kind::kSave) {
      const std::string problem = save();
      if (problem.empty()) {
        link_.Reply("save", "saved");
      } else {
        link_.Fail("save", problem);
      }
    } else if (m.kind == SessionMessage::Kind::kOpen) {
      link_.Fail("open", "sidpanel cannot switch sessions while it runs; start it again");
    }
  }
}

}  // namespace sidpanel
