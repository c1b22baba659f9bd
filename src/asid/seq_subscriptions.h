// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Who reads from our ASID port on the ALSA sequencer. The sequencer announces every subscription
// made or removed anywhere (a patchbay, `aconnect`) on its system announce port; a watch of our
// own reads those and counts the ones whose sender is our port, so that the link can greet a
// receiver that connects later with the start and the whole state.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sidpanel {

// An address on the sequencer: client and port.
struct SeqAddress {
  int client = -1;
  int port = -1;
  friend bool operator==(const SeqAddress&, const SeqAddress&) = default;
};

// The counting itself, apart from the sequencer so that it can be checked with made-up events.
// Thread: whoever owns it.
class SubscriptionCount {
 public:
  explicit SubscriptionCount(SeqAddress ours) : ours_(ours) {}
  enum class Kind { Subscribed, Unsubscribed, Other };
  // One announcement: a subscription from `sender` to `dest` made or removed. True when it
  // changed the count of our port's receivers.
  bool OnAnnounce(Kind kind, SeqAddress sender, SeqAddress dest) {
    // Only what reads from our port counts; the destination is whoever it is.
    (void)dest;
    if (!(sender == ours_) || kind == Kind::Other) return false;
    if (kind == Kind::Subscribed) {
      ++receivers_;
      return true;
    }
    if (receivers_ == 0) return false;
    --receivers_;
    return true;
  }
  int Receivers() const { return receivers_; }

 private:
  SeqAddress ours_;
  int receivers_ = 0;
};

// The watch: a sequencer client of its own that reads the announcements on a thread of its own.
// Thread: the caller's for construction; `changed` is called on the watch's thread.
class SeqSubscriptionWatch {
 public:
  // Null when the sequencer cannot be opened or `ours` is unknown.
  static std::unique_ptr<SeqSubscriptionWatch> Start(SeqAddress ours);
  ~SeqSubscriptionWatch();
  SeqSubscriptionWatch(const SeqSubscriptionWatch&) = delete;
  SeqSubscriptionWatch& operator=(const SeqSubscriptionWatch&) = delete;

  int Receivers() const;
  void WhenChanged(std::function<void()> changed);

 private:
  struct Impl;
  explicit SeqSubscriptionWatch(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Every port there is on the sequencer now, and the one among them named `portName` of a client
// named `clientName` that was not in `before` (client -1 when there is none or no sequencer).
struct SeqPort {
  SeqAddress address;
  std::string client, name;
};
std::vector<SeqPort> ListSeqPorts();
SeqAddress FindNewSeqPort(const std::vector<SeqPort>& before, const std::string& clientName,
                          const std::string& portName);

}  // namespace sidpanel
