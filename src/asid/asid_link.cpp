// SPDX-License-Identifier: GPL-2.0-or-later
#include "asid/asid_link.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <iostream>
#include <mutex>
#include <utility>

#include "asid/asid_message.h"
#include "asid/outgoing_queue.h"
#include "base/legacy_ports.h"

namespace sidpanel {

namespace {
// Collects register writes into ASID messages and sends them to a MIDI output from a thread of its
// own. OnChipEvent gathers writes in State; a full message, a reset, a quiet gap, Drain or
// SendState moves them into the queue, and SenderLoop takes them out and sends them. State is
// shared under its mutex, which the sender releases around calls to the output and to the notice,
// so the writing side does not wait for a slow MIDI library. A loss is final: MarkLost empties the
// queue and the sender ends.
constexpr std::uint8_t kFloatingBus = legacy::kFloatingBus;
using asid::Outgoing;
using asid::Write;
}  // namespace

// Held by shared_ptr from both the link and the sender thread, so it outlives a link that had to
// leave a stuck sender behind.
struct AsidLink::State {
  State(std::unique_ptr<MidiOutput> out, Message why, Options opts, Notice notice)
      : options(opts),
        notice(std::move(notice)),
        output(std::move(out)),
        cable(output && output->Cable()),
        greets(output && output->GreetsNewConnections()),
        queue({opts.backlogBytes, cable ? asid::kCableBytesPerWindow : 0}),
        problem(std::move(why)) {
    // -1 lies outside the byte range, so a register never written stays distinct from one written
    // as 0.
    known.fill(-1);
    sent.fill(-1);
  }

  // A register message of every value in `sent`; empty when nothing was written yet.
  std::vector<std::uint8_t> SentState() const {
    asid::RegisterMessage all;
    for (std::uint8_t reg = 0; reg < asid::kCarriedRegisters; ++reg)
      if (sent[reg] >= 0) all.Add(reg, static_cast<std::uint8_t>(sent[reg]));
    return all.Empty() ? std::vector<std::uint8_t>() : all.Encode();
  }

  // "Locked" in a name means that the caller already holds the mutex; MarkLost takes it itself and
  // must be called without it.
  void CloseMessageLocked();
  void QueueStateLocked();
  void SenderLoop();
  void MarkLost(const Message& why);
  void Tell(const Message& message) const;

  const Options options;
  const Notice notice;
  std::string portName;

  mutable std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable drained;
  std::unique_ptr<MidiOutput> output;  // used by the sender thread only
  // The constructor works out cable and greets from output, and queue from cable; members are
  // initialised in declaration order, so these must stay in this order.
  const bool cable;
  const bool greets;  // the output sends new receivers the start and the state itself
  asid::RegisterMessage collecting;
  // The same writes as in `collecting`, passed along with the encoded bytes so that the sender can
  // bring `sent` up to date.
  std::vector<Write> collectingWrites;
  std::chrono::steady_clock::time_point lastWrite{};
  asid::OutgoingQueue queue;
  // Each register's value as last given to the queue, or -1: what a board connected now needs.
  std::array<std::int16_t, asid::kCarriedRegisters> known{};
  // Each register's value as the messages given to the output leave it (sender thread only).
  std::array<std::int16_t, asid::kCarriedRegisters> sent{};
  // What the output said last, for the status (sender thread writes, under the mutex).
  int shownConnections = -1;
  std::uint64_t dropped = 0;
  bool connectionsChanged = false;
  // True while a message is out of the queue but not yet handed over; an empty queue alone does
  // not mean drained.
  bool sending = false;
  bool stopping = false;
  bool senderDone = false;
  bool lost = false;
  bool mergeTold = false;
  bool dropTold = false;  // sender thread only
  Message problem;
};

AsidLink::AsidLink(Clock& clock, std::unique_ptr<MidiOutput> output, Message problem,
                   Options options, LostNotice lost)
    : port_(clock, *this) {
  if (output) portName_ = output->Name();
  state_ = std::make_shared<State>(std::move(output), std::move(problem), options, std::move(lost));
  state_->portName = portName_;
  if (!state_->output) {
    state_->lost = true;
    return;
  }
  // The JACK callback may come after the link has gone: it holds the state, not the link.
  std::weak_ptr<State> weak = state_;
  state_->output->WhenConnectionsChange([weak] {
    if (const auto s = weak.lock()) {
      std::lock_guard lock(s->mutex);
      s->connectionsChanged = true;
      s->wake.notify_all();
    }
  });
  state_->queue.Push({asid::StartMessage(), {}});
  sender_ = std::thread([state = state_] { state->SenderLoop(); });
}

// Ends the sender by flag: it closes the message being collected, sends what is queued and then
// the stop message, and sets senderDone. With no output from the start there is no thread to end.
AsidLink::~AsidLink() {
  if (!sender_.joinable()) return;
  std::unique_lock lock(state_->mutex);
  state_->stopping = true;
  state_->wake.notify_all();
  // A MIDI library can get stuck inside a send whose server has just died; the program must still
  // end, so after a while the sender is left behind with the state it shares.
  const bool done = state_->drained.wait_for(lock, std::chrono::seconds(2),
                                             [this] { return state_->senderDone; });
  // Timed out or not, the mutex is let go first: a sender left behind needs it to get on.
  lock.unlock();
  if (done) {
    sender_.join();
  } else {
    sender_.detach();
  }
}

std::uint8_t AsidLink::Inp32(std::uint16_t address) {
  // A link that never connected is no port at all: the read-back probe finds nothing.
  if (portName_.empty()) return kFloatingBus;
  return port_.Read(address);
}

void AsidLink::Out32(std::uint16_t address, std::uint8_t value) {
  port_.Write(address, value);
}

std::string AsidLink::CapabilityText(std::int32_t base, int, int, std::uint8_t, std::uint8_t) {
  if (base != kBase || portName_.empty()) return {};
  return " ASID: " + portName_;
}

std::string AsidLink::Describe() const {
  return Description().Text();
}

Message AsidLink::Description() const {
  std::lock_guard lock(state_->mutex);
  if (portName_.empty())
    return Message::Of(TRANSLATABLE("Message", "ASID over MIDI, not connected: %1"),
                       state_->problem);
  if (state_->lost)
    return Message::Of(TRANSLATABLE("Message", "ASID over MIDI to %1, lost: %2"), portName_,
                       state_->problem);
  return Message::Of(TRANSLATABLE("Message", "ASID over MIDI to %1"), portName_);
}

bool AsidLink::Lost() const {
  std::lock_guard lock(state_->mutex);
  return state_->lost;
}

Message AsidLink::Problem() const {
  std::lock_guard lock(state_->mutex);
  return state_->problem;
}

// Adds writes to the message being collected and leaves sending to the other thread. After a loss,
// events are ignored and `known` stays as it was.
void AsidLink::OnChipEvent(const ChipEvent& event) {
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  if (s.lost) return;
  switch (event.type) {
    case ChipEvent::Type::Write:
      if (!asid::Carried(event.reg)) return;
      // A refused write means the message cannot take it any more: that message is queued and the
      // write opens a new one.
      if (!s.collecting.Add(event.reg, event.value)) {
        s.CloseMessageLocked();
        s.collecting.Add(event.reg, event.value);
      }
      s.collectingWrites.emplace_back(event.reg, event.value);
      s.known[event.reg] = event.value;
      s.lastWrite = std::chrono::steady_clock::now();
      break;
    case ChipEvent::Type::ResetAsserted:
      // Writes made before the reset go out ahead of the zeros; the zeros are then queued at once,
      // without a quiet gap.
      s.CloseMessageLocked();
      for (std::uint8_t reg = 0; reg < asid::kCarriedRegisters; ++reg) {
        s.collecting.Add(reg, 0);
        s.collectingWrites.emplace_back(reg, 0);
        s.known[reg] = 0;
      }
      s.CloseMessageLocked();
      break;
    case ChipEvent::Type::ResetReleased:
      return;
  }
  s.wake.notify_one();
}

// Queues the unfinished message and waits up to `limit` for the sender to hand everything over.
// Returns false on a timeout or a loss.
bool AsidLink::Drain(std::chrono::milliseconds limit) {
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  if (s.lost) return false;
  s.CloseMessageLocked();
  s.wake.notify_all();
  s.drained.wait_for(lock, limit, [&] { return (s.queue.Empty() && !s.sending) || s.lost; });
  // MarkLost empties the queue too, so an empty queue counts as success only while the output is
  // not lost.
  return s.queue.Empty() && !s.sending && !s.lost;
}

void AsidLink::SendState() {
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  if (s.lost) return;
  s.QueueStateLocked();
  s.wake.notify_all();
}

int AsidLink::Merges() const {
  std::lock_guard lock(state_->mutex);
  return state_->queue.Merges();
}

std::uint64_t AsidLink::Dropped() const {
  std::lock_guard lock(state_->mutex);
  return state_->dropped;
}

Message AsidLink::StatusText(bool brief) const {
  const State& s = *state_;
  std::lock_guard lock(s.mutex);
  if (portName_.empty()) {
    return brief ? Message::Of(TRANSLATABLE("Message", "ASID not connected"))
                 : Message::Of(TRANSLATABLE("Message", "ASID: not connected: %1"), s.problem);
  }
  if (s.lost) {
    return brief ? Message::Of(TRANSLATABLE("Message", "ASID lost"))
                 : Message::Of(TRANSLATABLE("Message", "ASID: %1 lost: %2"), portName_, s.problem);
  }
  Message text =
      brief ? Message("ASID") : Message::Of(TRANSLATABLE("Message", "ASID: %1"), portName_);
  if (s.shownConnections >= 0) {
    text = Message::Of(s.shownConnections == 1 ? TRANSLATABLE("Message", "%1, %2 connection")
                                               : TRANSLATABLE("Message", "%1, %2 connections"),
                       text, s.shownConnections);
  }
  // The brief text names the counts only when they are above zero: one connection, nothing dropped
  // and three merges give "ASID, 1 connection, merged 3" untranslated.
  if (!brief || s.dropped > 0)
    text = Message::Of(TRANSLATABLE("Message", "%1, dropped %2"), text,
                       static_cast<unsigned long long>(s.dropped));
  if (!brief || s.queue.Merges() > 0)
    text = Message::Of(TRANSLATABLE("Message", "%1, merged %2"), text, s.queue.Merges());
  return text;
}

void AsidLink::State::CloseMessageLocked() {
  if (collecting.Empty()) return;
  queue.Push({collecting.Encode(), std::move(collectingWrites)});
  collecting.Clear();
  collectingWrites.clear();
}

void AsidLink::State::QueueStateLocked() {
  // What is being collected goes first, so the state that follows is the latest.
  CloseMessageLocked();
  // Start first, then the values: a receiver that has just connected has seen neither. With
  // nothing written so far, the start goes alone.
  queue.Push({asid::StartMessage(), {}});
  asid::RegisterMessage all;
  std::vector<Write> writes;
  for (std::uint8_t reg = 0; reg < asid::kCarriedRegisters; ++reg) {
    if (known[reg] < 0) continue;
    const auto value = static_cast<std::uint8_t>(known[reg]);
    all.Add(reg, value);
    writes.emplace_back(reg, value);
  }
  if (!all.Empty()) queue.Push({all.Encode(), std::move(writes)});
}

// Called without the mutex, so a notice may ask the link for its status without a deadlock.
void AsidLink::State::Tell(const Message& message) const {
  if (notice) {
    notice(message);
  } else {
    std::cerr << "sidpanel: " << message << '\n';
  }
}

// Each turn tries its duties in order: close a message whose gap has passed, send, tell of merges,
// end, look at the connections, and otherwise sleep. After a step that released the mutex the turn
// starts over, because the state may have changed meanwhile.
void AsidLink::State::SenderLoop() {
  using Clock = std::chrono::steady_clock;
  std::unique_lock lock(mutex);
  // Receivers there from the start have the start message coming; only later ones need more.
  lock.unlock();
  int connections = output->Connections();
  lock.lock();
  shownConnections = connections;
  auto nextWatch = Clock::now() + options.watchInterval;
  while (true) {
    const auto now = Clock::now();
    if (!collecting.Empty() && (stopping || now >= lastWrite + options.quietGap)) {
      CloseMessageLocked();
    }
    auto retryAt = Clock::time_point::max();
    if (!lost) {
      if (auto message = queue.TakeWhole(now, retryAt)) {
        sending = true;
        lock.unlock();
        bool ok = true;
        if (greets) {
          // Noted before sending, so that the state passed beside the message already contains it.
          for (const Write& w : message->writes) sent[w.first] = w.second;
          ok = output->SendWithState(message->bytes, SentState());
        } else {
          ok = output->Send(message->bytes);
        }
        const Message why = ok ? Message() : output->Problem();
        if (!ok) MarkLost(why);
        const std::uint64_t droppedNow = output->Dropped();
        if (droppedNow > 0 && !dropTold) {
          dropTold = true;
          Tell(Message::Of(TRANSLATABLE("Message",
                                        "ASID: the MIDI system took nothing from %1 for a while "
                                        "(a stalled or overloaded JACK server); messages were "
                                        "dropped, the board gets the whole state with the next "
                                        "one (the status counts them)"),
                           portName));
        }
        lock.lock();
        dropped = droppedNow;
        sending = false;
        drained.notify_all();
        continue;
      }
      if (cable && queue.Merges() > 0 && !mergeTold) {
        mergeTold = true;
        lock.unlock();
        Tell(Message::Of(TRANSLATABLE("Message",
                                      "ASID: more register writes than the MIDI cable to %1 "
                                      "carries (3125 bytes/s); writes to the same register are "
                                      "merged, the chip follows a little later"),
                         portName));
        lock.lock();
        continue;
      }
    }
    // A stop waits for the queue to run empty; a loss ends the loop at once, the queue being
    // cleared already.
    if ((stopping && queue.Empty()) || lost) break;
    if (stopping) {
      // Ending: what the cable has no room for yet waits for it.
      wake.wait_until(lock, retryAt);
      continue;
    }
    if (now >= nextWatch || connectionsChanged) {
      connectionsChanged = false;
      lock.unlock();
      const bool alive = output->Alive();
      if (!alive) MarkLost(output->Problem());
      const int now_connected = alive ? output->Connections() : -1;
      const std::uint64_t droppedNow = output->Dropped();
      lock.lock();
      dropped = droppedNow;
      // Only a rise in the count means a new receiver. Going from 1 to 2 queues the start and the
      // state; a drop back to 1 is stored, so the next 2 counts as new again. After an unknown
      // count (-1) at the start, the first known one only sets the baseline.
      if (alive && !greets && now_connected > connections && connections >= 0) QueueStateLocked();
      if (now_connected >= 0) connections = now_connected;
      shownConnections = now_connected;
      nextWatch = Clock::now() + options.watchInterval;
      continue;
    }
    auto deadline = std::min(nextWatch, retryAt);
    // An unfinished message needs a wake-up of its own: without it the last write of a burst could
    // lie here until the next watch.
    if (!collecting.Empty()) deadline = std::min(deadline, lastWrite + options.quietGap);
    wake.wait_until(lock, deadline);
  }
  // After a loss nothing more is sent, not even the stop: the output is not there to take it.
  const bool sendStop = !lost;
  lock.unlock();
  if (sendStop) output->Send(asid::StopMessage());
  lock.lock();
  // Set only after the stop message, so the destructor's wait covers that send as well.
  senderDone = true;
  drained.notify_all();
}

void AsidLink::State::MarkLost(const Message& why) {
  Message message;
  {
    std::lock_guard lock(mutex);
    if (lost) return;
    lost = true;
    problem = why.Empty() ? Message::Of(TRANSLATABLE("Message", "the MIDI output is gone")) : why;
    queue.Clear();
    collecting.Clear();
    collectingWrites.clear();
    message = Message::Of(TRANSLATABLE("Message",
                                       "ASID: the MIDI output %1 is gone (%2); the chip gets "
                                       "nothing more until sidpanel is started again"),
                          portName, problem);
  }
  // Drain may be waiting for messages that will not be sent any more; `lost` lets it return.
  drained.notify_all();
  Tell(message);
}

}  // namespace sidpanel
