// SPDX-License-Identifier: GPL-2.0-or-later
#include "asid/seq_subscriptions.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <thread>

namespace sidpanel {

namespace {

// Follows how many receivers an ALSA sequencer port has. A watch opens a sequencer client of its
// own, subscribes to the system's announcements, counts the subscribers already there, and then
// leaves a thread to apply each later announcement to that count. The count and the callback are
// shared between that thread and the callers under one mutex. The port to watch is found by
// comparing two listings, one taken before it was opened and one after.
snd_seq_t* OpenSeq(const char* name) {
  snd_seq_t* seq = nullptr;
  // Non-blocking matters to Run(): its inner loop ends when reading an empty queue fails, where a
  // blocking read would hang there and miss the stop signal.
  if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) return nullptr;
  snd_seq_set_client_name(seq, name);
  return seq;
}

// Our port's receivers as the sequencer lists them now.
int CountReceivers(snd_seq_t* seq, SeqAddress ours) {
  snd_seq_query_subscribe_t* query = nullptr;
  snd_seq_query_subscribe_alloca(&query);
  snd_seq_addr_t root{static_cast<unsigned char>(ours.client),
                      static_cast<unsigned char>(ours.port)};
  snd_seq_query_subscribe_set_root(query, &root);
  snd_seq_query_subscribe_set_type(query, SND_SEQ_QUERY_SUBS_READ);
  int count = 0;
  snd_seq_query_subscribe_set_index(query, 0);
  // The query succeeds for each index that has a subscriber and fails past the last: with two
  // receivers, indexes 0 and 1 succeed, 2 fails, and the count is 2.
  while (snd_seq_query_port_subscribers(seq, query) >= 0) {
    ++count;
    snd_seq_query_subscribe_set_index(query, snd_seq_query_subscribe_get_index(query) + 1);
  }
  return count;
}

}  // namespace

// `mutex` guards `count` and `changed` once the thread runs; Start() fills `count` without it
// because no thread exists yet.
struct SeqSubscriptionWatch::Impl {
  snd_seq_t* seq = nullptr;
  int stopFd = -1;
  std::thread thread;
  mutable std::mutex mutex;
  SubscriptionCount count{{}};
  std::function<void()> changed;

  void Run() {
    const int n = snd_seq_poll_descriptors_count(seq, POLLIN);
    // One slot more than the sequencer needs: the last holds stopFd, so a single poll without
    // timeout wakes for both announcements and the stop.
    std::vector<pollfd> fds(static_cast<std::size_t>(n) + 1);
    snd_seq_poll_descriptors(seq, fds.data(), static_cast<unsigned>(n), POLLIN);
    fds[static_cast<std::size_t>(n)] = {stopFd, POLLIN, 0};
    for (;;) {
      if (::poll(fds.data(), fds.size(), -1) < 0) continue;
      if (fds[static_cast<std::size_t>(n)].revents != 0) return;
      snd_seq_event_t* event = nullptr;
      while (snd_seq_event_input(seq, &event) >= 0 && event != nullptr) {
        SubscriptionCount::Kind kind = SubscriptionCount::Kind::Other;
        if (event->type == SND_SEQ_EVENT_PORT_SUBSCRIBED)
          kind = SubscriptionCount::Kind::Subscribed;
        if (event->type == SND_SEQ_EVENT_PORT_UNSUBSCRIBED)
          kind = SubscriptionCount::Kind::Unsubscribed;
        const SeqAddress sender{event->data.connect.sender.client, event->data.connect.sender.port};
        const SeqAddress dest{event->data.connect.dest.client, event->data.connect.dest.port};
        // The callback is copied under the lock and called after its release, so it may itself
        // call Receivers(), which takes the same mutex. It runs on the watch's thread and so must
        // not destroy the watch, which joins that thread.
        std::function<void()> tell;
        {
          std::lock_guard lock(mutex);
          if (kind != SubscriptionCount::Kind::Other && count.OnAnnounce(kind, sender, dest))
            tell = changed;
        }
        if (tell) tell();
      }
    }
  }
};

SeqSubscriptionWatch::SeqSubscriptionWatch(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<SeqSubscriptionWatch> SeqSubscriptionWatch::Start(SeqAddress ours) {
  // FindNewSeqPort() may have found nothing; without a watch the output reports -1 connections.
  if (ours.client < 0) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->seq = OpenSeq("sidpanel ASID watch");
  if (impl->seq == nullptr) return nullptr;
  const int port = snd_seq_create_simple_port(impl->seq, "announcements",
                                              SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                              SND_SEQ_PORT_TYPE_APPLICATION);
  impl->stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (port < 0 || impl->stopFd < 0 ||
      snd_seq_connect_from(impl->seq, port, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE) <
          0) {
    // Impl has no destructor that releases these, so a failed start closes them by hand.
    if (impl->stopFd >= 0) ::close(impl->stopFd);
    snd_seq_close(impl->seq);
    return nullptr;
  }
  // Those connected before the watch began count too; a subscription announced meanwhile is
  // counted twice at worst, which only sends the state once more.
  impl->count = SubscriptionCount(ours);
  for (int i = CountReceivers(impl->seq, ours); i > 0; --i)
    impl->count.OnAnnounce(SubscriptionCount::Kind::Subscribed, ours, {});
  // The thread keeps a plain pointer: Impl stays at its heap address when its unique_ptr moves
  // into the watch.
  Impl* raw = impl.get();
  impl->thread = std::thread([raw] { raw->Run(); });
  return std::unique_ptr<SeqSubscriptionWatch>(new SeqSubscriptionWatch(std::move(impl)));
}

SeqSubscriptionWatch::~SeqSubscriptionWatch() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(impl_->stopFd, &one, sizeof one);
  // Both descriptors stay open until the thread has ended, since it polls them up to then.
  impl_->thread.join();
  ::close(impl_->stopFd);
  snd_seq_close(impl_->seq);
}

int SeqSubscriptionWatch::Receivers() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->count.Receivers();
}

void SeqSubscriptionWatch::WhenChanged(std::function<void()> changed) {
  std::lock_guard lock(impl_->mutex);
  // A change being announced at this moment may still call the previous function once.
  impl_->changed = std::move(changed);
}

std::vector<SeqPort> ListSeqPorts() {
  std::vector<SeqPort> ports;
  snd_seq_t* seq = OpenSeq("sidpanel ASID probe");
  if (seq == nullptr) return ports;
  snd_seq_client_info_t* client = nullptr;
  snd_seq_port_info_t* port = nullptr;
  snd_seq_client_info_alloca(&client);
  snd_seq_port_info_alloca(&port);
  snd_seq_client_info_set_client(client, -1);
  while (snd_seq_query_next_client(seq, client) >= 0) {
    const int id = snd_seq_client_info_get_client(client);
    snd_seq_port_info_set_client(port, id);
    // The search goes on from the number given, so -1 starts at port 0, and it must be reset for
    // each client.
    snd_seq_port_info_set_port(port, -1);
    while (snd_seq_query_next_port(seq, port) >= 0) {
      ports.push_back({{id, snd_seq_port_info_get_port(port)},
                       snd_seq_client_info_get_name(client),
                       snd_seq_port_info_get_name(port)});
    }
  }
  snd_seq_close(seq);
  return ports;
}

// Names alone can't tell our port from another instance's: if 128:0 was listed before and 129:0
// now bears the same names, 129:0 is returned. `before` must therefore be taken before the port is
// opened.
SeqAddress FindNewSeqPort(const std::vector<SeqPort>& before, const std::string& clientName,
                          const std::string& portName) {
  for (const SeqPort& now : ListSeqPorts()) {
    if (now.client != clientName || now.name != portName) continue;
    bool old = false;
    for (const SeqPort& was : before) old = old || was.address == now.address;
    if (!old) return now.address;
  }
  return {};
}

}  // namespace sidpanel
