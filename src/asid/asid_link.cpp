// SPDX-License-Identifier: GPL-2.0-or-later
#include "asid/asid_link.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <iostream>
#include <mutex>
#include <utility>

#include "asid/asid_message.h"
#include "base/legacy_ports.h"

namespace sidpanel {

namespace {
constexpr std::uint8_t kFloatingBus = legacy::kFloatingBus;

bool IsControlRegister(std::uint8_t reg) {
  return reg == 4 || reg == 11 || reg == 18;
}

using Write = std::pair<std::uint8_t, std::uint8_t>;

struct Pending {
  std::vector<std::uint8_t> bytes;
  std::vector<Write> writes;  // a register message's writes in their order; empty for the rest
};
}  // namespace

struct AsidLink::State {
  State(std::unique_ptr<MidiOutput> out, std::string why, Options opts, LostNotice notice)
      : options(opts),
        lostNotice(std::move(notice)),
        output(std::move(out)),
        problem(std::move(why)) {}

  void CloseMessageLocked();
  void QueueLocked(Pending pending);
  void MergeBacklogLocked();
  void SenderLoop();
  void MarkLost(const std::string& why);

  const Options options;
  const LostNotice lostNotice;
  std::string portName;

  mutable std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable drained;
  std::unique_ptr<MidiOutput> output;  // used by the sender thread only
  asid::RegisterMessage collecting;
  std::vector<Write> collectingWrites;
  std::chrono::steady_clock::time_point lastWrite{};
  std::deque<Pending> queue;
  bool sending = false;
  bool stopping = false;
  bool senderDone = false;
  bool lost = false;
  std::string problem;
};

AsidLink::AsidLink(Clock& clock, std::unique_ptr<MidiOutput> output, std::string problem,
                   Options options, LostNotice lost)
    : port_(clock, *this) {
  if (output) portName_ = output->Name();
  state_ = std::make_shared<State>(std::move(output), std::move(problem), options, std::move(lost));
  state_->portName = portName_;
  if (!state_->output) {
    state_->lost = true;
    return;
  }
  state_->queue.push_back({asid::StartMessage(), {}});
  sender_ = std::thread([state = state_] { state->SenderLoop(); });
}

AsidLink::~AsidLink() {
  if (!sender_.joinable()) return;
  std::unique_lock lock(state_->mutex);
  state_->stopping = true;
  state_->wake.notify_all();
  // A MIDI library can get stuck inside a send whose server has just died; the program must still
  // end, so after a while the sender is left behind with the state it shares.
  const bool done = state_->drained.wait_for(lock, std::chrono::seconds(2),
                                             [this] { return state_->senderDone; });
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
  std::lock_guard lock(state_->mutex);
  if (portName_.empty()) return "ASID over MIDI, not connected: " + state_->problem;
  if (state_->lost) return "ASID over MIDI to " + portName_ + ", lost: " + state_->problem;
  return "ASID over MIDI to " + portName_;
}

bool AsidLink::Lost() const {
  std::lock_guard lock(state_->mutex);
  return state_->lost;
}

std::string AsidLink::Problem() const {
  std::lock_guard lock(state_->mutex);
  return state_->problem;
}

void AsidLink::OnChipEvent(const ChipEvent& event) {
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  if (s.lost) return;
  switch (event.type) {
    case ChipEvent::Type::Write:
      if (!asid::Carried(event.reg)) return;
      if (!s.collecting.Add(event.reg, event.value)) {
        s.CloseMessageLocked();
        s.collecting.Add(event.reg, event.value);
      }
      s.collectingWrites.emplace_back(event.reg, event.value);
      s.lastWrite = std::chrono::steady_clock::now();
      break;
    case ChipEvent::Type::ResetAsserted:
      s.CloseMessageLocked();
      for (std::uint8_t reg = 0; reg < asid::kCarriedRegisters; ++reg) {
        s.collecting.Add(reg, 0);
        s.collectingWrites.emplace_back(reg, 0);
      }
      s.CloseMessageLocked();
      break;
    case ChipEvent::Type::ResetReleased:
      return;
  }
  s.wake.notify_one();
}

bool AsidLink::Drain(std::chrono::milliseconds limit) {
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  if (s.lost) return false;
  s.CloseMessageLocked();
  s.wake.notify_all();
  s.drained.wait_for(lock, limit, [&] { return (s.queue.empty() && !s.sending) || s.lost; });
  return s.queue.empty() && !s.sending && !s.lost;
}

void AsidLink::State::CloseMessageLocked() {
  if (collecting.Empty()) return;
  QueueLocked({collecting.Encode(), std::move(collectingWrites)});
  collecting.Clear();
  collectingWrites.clear();
}

void AsidLink::State::QueueLocked(Pending pending) {
  queue.push_back(std::move(pending));
  std::size_t waiting = 0;
  for (const Pending& p : queue) waiting += p.writes.empty() ? 0 : p.bytes.size();
  if (waiting > options.backlogBytes) MergeBacklogLocked();
}

void AsidLink::State::MergeBacklogLocked() {
  // The register messages after the start message (there is no other kind in the queue).
  auto first = queue.begin();
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (it->writes.empty()) first = std::next(it);
  }
  // Each register's last value in the order registers were first written; a control register
  // keeps its last two writes, so a gate closed and opened again still restarts its envelope.
  std::vector<Write> merged;
  const auto same = [](std::uint8_t reg) {
    return [reg](const Write& m) { return m.first == reg; };
  };
  for (auto it = first; it != queue.end(); ++it) {
    for (const Write& w : it->writes) {
      const auto kept = std::count_if(merged.begin(), merged.end(), same(w.first));
      const int room = IsControlRegister(w.first) ? 2 : 1;
      if (kept < room) {
        merged.push_back(w);
      } else if (room == 1) {
        std::find_if(merged.begin(), merged.end(), same(w.first))->second = w.second;
      } else {
        // Drop the older of the two; the newest goes last, after the one it follows.
        merged.erase(std::find_if(merged.begin(), merged.end(), same(w.first)));
        merged.push_back(w);
      }
    }
  }
  asid::RegisterMessage message;
  for (const Write& w : merged) message.Add(w.first, w.second);
  queue.erase(first, queue.end());
  queue.push_back({message.Encode(), std::move(merged)});
}

void AsidLink::State::SenderLoop() {
  using Clock = std::chrono::steady_clock;
  std::unique_lock lock(mutex);
  auto nextWatch = Clock::now() + options.watchInterval;
  while (true) {
    const auto now = Clock::now();
    if (!collecting.Empty() && (stopping || now >= lastWrite + options.quietGap)) {
      CloseMessageLocked();
    }
    if (!queue.empty() && !lost) {
      const std::vector<std::uint8_t> message = std::move(queue.front().bytes);
      queue.pop_front();
      sending = true;
      lock.unlock();
      const bool ok = output->Send(message);
      const std::string why = ok ? std::string() : output->Problem();
      if (!ok) MarkLost(why);
      lock.lock();
      sending = false;
      drained.notify_all();
      continue;
    }
    if (stopping || lost) break;
    if (now >= nextWatch) {
      lock.unlock();
      const bool alive = output->Alive();
      if (!alive) MarkLost(output->Problem());
      lock.lock();
      nextWatch = Clock::now() + options.watchInterval;
      continue;
    }
    auto deadline = nextWatch;
    if (!collecting.Empty()) deadline = std::min(deadline, lastWrite + options.quietGap);
    wake.wait_until(lock, deadline);
  }
  // After a loss nothing more is sent, not even the stop: the output is not there to take it.
  const bool sendStop = !lost;
  lock.unlock();
  if (sendStop) output->Send(asid::StopMessage());
  lock.lock();
  senderDone = true;
  drained.notify_all();
}

void AsidLink::State::MarkLost(const std::string& why) {
  std::string message;
  {
    std::lock_guard lock(mutex);
    if (lost) return;
    lost = true;
    problem = why.empty() ? "the MIDI output is gone" : why;
    queue.clear();
    collecting.Clear();
    collectingWrites.clear();
    message = "ASID: the MIDI output " + portName + " is gone (" + problem +
              "); the chip gets nothing more until sidpanel is started again";
  }
  drained.notify_all();
  if (lostNotice) {
    lostNotice(message);
  } else {
    std::cerr << "sidpanel: " << message << '\n';
  }
}

}  // namespace sidpanel
