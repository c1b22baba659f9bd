// SPDX-License-Identifier: GPL-2.0-or-later
// The session client's side of the protocol, against a fake manager: what it answers and when.

#include "session/session_client.h"

#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace sidpanel {
namespace {

using Kind = SessionMessage::Kind;

// Messages queued by the test; readable while any wait. Records the announcement and the answers.
class FakeSessionLink final : public SessionLink {
 public:
  // The eventfd is readable while its counter is above zero. It is non-blocking so that Take()
  // returns at once when nothing was queued.
  FakeSessionLink() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  ~FakeSessionLink() override { ::close(fd_); }
  // The message is stored before the counter goes up, so whoever is woken finds it in the queue.
  void Queue(SessionMessage m) {
    queued_.push_back(std::move(m));
    const std::uint64_t one = 1;
    // An eventfd takes writes of eight bytes, hence the 64-bit one.
    EXPECT_EQ(::write(fd_, &one, sizeof one), static_cast<ssize_t>(sizeof one));
  }
  void Announce(const SessionAnnouncement& a) override { announced.push_back(a.appName); }
  int WakeFd() const override { return fd_; }
  // One read sets the counter back to zero however many messages raised it, so the whole queue has
  // to be handed over with it. A message left behind would wait without a wake-up.
  std::vector<SessionMessage> Take() override {
    std::uint64_t count = 0;
    (void)!::read(fd_, &count, sizeof count);
    std::vector<SessionMessage> taken;
    taken.swap(queued_);
    return taken;
  }
  // Answers of both kinds go into one list, so the tests can check their order as well as their
  // words.
  void Reply(const std::string& what, const std::string&) override {
    answers.push_back("ok " + what);
  }
  void Fail(const std::string& what, const std::string& m) override {
    answers.push_back("error " + what + ": " + m);
  }
  std::vector<std::string> announced, answers;

 private:
  int fd_;
  std::vector<SessionMessage> queued_;
};

// The path varies because an empty one is a case of its own: the manager opens a session without
// saying where.
SessionMessage Open(const std::string& path) {
  SessionMessage m;
  m.kind = Kind::kOpen;
  m.path = path;
  m.name = "Studio";
  m.clientId = "nA";
  return m;
}
SessionMessage Of(Kind kind, const std::string& text = {}) {
  SessionMessage m;
  m.kind = kind;
  m.text = text;
  return m;
}

TEST(SessionClient, JoinWaitsForTheOpenAndAnswersWhatComesBefore) {
  FakeSessionLink link;
  SessionClient client(link);
  link.Queue(Of(Kind::kWelcome, "hello"));
  link.Queue(Of(Kind::kSave));  // nothing is open yet: refused, not saved
  link.Queue(Open("/sessions/Studio/sidpanel.nA"));
  std::string error;
  // All messages are queued beforehand, so Join finds its open without waiting and the five
  // seconds are just an upper bound.
  const auto opened = client.Join({"sidpanel", "sidpanel", 1}, std::chrono::seconds(5), error);
  ASSERT_TRUE(opened) << error;
  EXPECT_EQ(opened->path, "/sessions/Studio/sidpanel.nA");
  EXPECT_EQ(opened->clientId, "nA");
  EXPECT_EQ(link.announced, std::vector<std::string>{"sidpanel"});
  // Join leaves the open itself unanswered; the single answer so far is the refused save.
  EXPECT_EQ(link.answers, std::vector<std::string>{"error save: the session is not open yet"});
  // The empty string means that opening succeeded, and this call is what sends the answer to the
  // open.
  client.Opened("");
  EXPECT_EQ(link.answers.back(), "ok open");
}

TEST(SessionClient, JoinFailsWithTheReason) {
  // The first two rows end on a message. The third has a welcome and no open, so Join runs into
  // its timeout, which is kept at 50 ms for that reason.
  const struct {
    std::vector<SessionMessage> messages;
    std::string reason;
  } cases[] = {
      {{Of(Kind::kRefused, "incompatible API")}, "refused the program: incompatible API"},
      {{Open("")}, "named no place"},
      {{Of(Kind::kWelcome)}, "did not say where the session is"},  // and then nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // A fresh link and client for each row keep messages and answers from reaching the next one.
    FakeSessionLink link;
    SessionClient client(link);
    for (const SessionMessage& m : c.messages) link.Queue(m);
    std::string error;
    EXPECT_FALSE(client.Join({"sidpanel", "sidpanel", 1}, std::chrono::milliseconds(50), error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(SessionClient, ServeSavesOnEachSaveAndSaysWhenItFailed) {
  FakeSessionLink link;
  SessionClient client(link);
  // An empty result is a successful save, other text is the reason it failed. With two entries,
  // at() would throw on a third save.
  std::vector<std::string> results{"", "the disk is full"};
  int saves = 0;
  const auto save = [&] { return results.at(saves++); };
  link.Queue(Of(Kind::kSave));
  client.Serve(save);
  link.Queue(Of(Kind::kSave));
  link.Queue(Open("/elsewhere"));  // no switching sessions while running
  client.Serve(save);
  // The open in the second batch is answered with an error and does not call save, so the count
  // stays at two.
  EXPECT_EQ(saves, 2);
  EXPECT_EQ(link.answers,
            (std::vector<std::string>{
                "ok save", "error save: the disk is full",
                "error open: sidpanel cannot switch sessions while it runs; start it again"}));
}

}  // namespace
}  // namespace sidpanel
