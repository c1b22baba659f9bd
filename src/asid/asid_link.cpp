#include "asid/asid_link.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "base/legacy_ports.h"

namespace sidpanel {

namespace {
constexpr std::uint16_t kData = AsidLink::kBase;
constexpr std::uint16_t kControl = AsidLink::kBase + 2;
constexpr std::uint8_t kFloatingBus = legacy::kFloatingBus;

bool IsControlRegister(std::uint8_t reg) {
  return reg == 4 || reg == 11 || reg == 18;
}
}  // namespace

AsidLink::AsidLink(Clock& clock, std::unique_ptr<MidiOutput> output, std::string problem,
                   Options options, LostNotice lost)
    : decoder_(clock, *this),
      options_(options),
      lostNotice_(std::move(lost)),
      output_(std::move(output)),
      problem_(std::move(problem)) {
  if (!output_) {
    lost_ = true;
    return;
  }
  portName_ = output_->Name();
  queue_.push_back({asid::StartMessage(), {}});
  sender_ = std::thread([this] { SenderLoop(); });
}

AsidLink::~AsidLink() {
  if (!sender_.joinable()) return;
  std::unique_lock lock(mutex_);
  stopping_ = true;
  wake_.notify_all();
  // A MIDI library can get stuck inside a send whose server has just died; the program must still
  // end, so after a while the sender (and the output it is stuck in) is left behind.
  if (drained_.wait_for(lock, std::chrono::seconds(2), [this] { return senderDone_; })) {
    lock.unlock();
    sender_.join();
  } else {
    lock.unlock();
    sender_.detach();
    (void)output_.release();
  }
}

std::uint8_t AsidLink::Inp32(std::uint16_t address) {
  // A link that never connected is no port at all: the read-back probe finds nothing.
  if (portName_.empty()) return kFloatingBus;
  if (address == kData) return data_;
  if (address == kControl) return control_;
  return kFloatingBus;
}

void AsidLink::Out32(std::uint16_t address, std::uint8_t value) {
  if (address == kData) {
    data_ = value;
    decoder_.OnData(value);
  } else if (address == kControl) {
    control_ = value;
    decoder_.OnControl(value);
  }
}

std::string AsidLink::CapabilityText(std::int32_t base, int, int, std::uint8_t, std::uint8_t) {
  if (base != kBase || portName_.empty()) return {};
  return " ASID: " + portName_;
}

std::string AsidLink::Describe() const {
  std::lock_guard lock(mutex_);
  if (portName_.empty()) return "ASID over MIDI, not connected: " + problem_;
  if (lost_) return "ASID over MIDI to " + portName_ + ", lost: " + problem_;
  return "ASID over MIDI to " + portName_;
}

bool AsidLink::Lost() const {
  std::lock_guard lock(mutex_);
  return lost_;
}

std::string AsidLink::Problem() const {
  std::lock_guard lock(mutex_);
  return problem_;
}

void AsidLink::OnChipEvent(const ChipEvent& event) {
  std::lock_guard lock(mutex_);
  if (lost_) return;
  switch (event.type) {
    case ChipEvent::Type::Write:
      if (!asid::Carried(event.reg)) return;
      if (!collecting_.Add(event.reg, event.value)) {
        CloseMessageLocked();
        collecting_.Add(event.reg, event.value);
      }
      collectingWrites_.emplace_back(event.reg, event.value);
      lastWrite_ = std::chrono::steady_clock::now();
      break;
    case ChipEvent::Type::ResetAsserted:
      CloseMessageLocked();
      for (std::uint8_t reg = 0; reg < asid::kCarriedRegisters; ++reg) {
        collecting_.Add(reg, 0);
        collectingWrites_.emplace_back(reg, 0);
      }
      CloseMessageLocked();
      break;
    case ChipEvent::Type::ResetReleased:
      return;
  }
  wake_.notify_one();
}

void AsidLink::CloseMessageLocked() {
  if (collecting_.Empty()) return;
  QueueLocked({collecting_.Encode(), std::move(collectingWrites_)});
  collecting_.Clear();
  collectingWrites_.clear();
}

void AsidLink::QueueLocked(Pending pending) {
  queue_.push_back(std::move(pending));
  std::size_t waiting = 0;
  for (const Pending& p : queue_) waiting += p.writes.empty() ? 0 : p.bytes.size();
  if (waiting > options_.backlogBytes) MergeBacklogLocked();
}

void AsidLink::MergeBacklogLocked() {
  // The register messages after the last start message (there is no other kind in the queue).
  auto first = queue_.begin();
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (it->writes.empty()) first = std::next(it);
  }
  // Each register's last value in the order registers were first written; a control register
  // keeps its last two writes, so a gate closed and opened again still restarts its envelope.
  std::vector<Write> merged;
  for (auto it = first; it != queue_.end(); ++it) {
    for (const Write& w : it->writes) {
      auto last = std::find_if(merged.rbegin(), merged.rend(),
                               [&](const Write& m) { return m.first == w.first; });
      const int kept = static_cast<int>(std::count_if(
          merged.begin(), merged.end(), [&](const Write& m) { return m.first == w.first; }));
      const int room = IsControlRegister(w.first) ? 2 : 1;
      if (kept < room) {
        merged.push_back(w);
      } else if (room == 1) {
        last->second = w.second;
      } else {
        // Drop the older of the two and keep the order: the newest write goes last.
        auto older = std::find_if(merged.begin(), merged.end(),
                                  [&](const Write& m) { return m.first == w.first; });
        merged.erase(older);
        merged.push_back(w);
      }
    }
  }
  asid::RegisterMessage message;
  for (const Write& w : merged) message.Add(w.first, w.second);
  queue_.erase(first, queue_.end());
  queue_.push_back({message.Encode(), std::move(merged)});
}

bool AsidLink::Drain(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  if (lost_) return false;
  CloseMessageLocked();
  wake_.notify_all();
  drained_.wait_for(lock, limit, [&] { return (queue_.empty() && !sending_) || lost_; });
  return queue_.empty() && !sending_ && !lost_;
}

void AsidLink::SenderLoop() {
  using Clock = std::chrono::steady_clock;
  std::unique_lock lock(mutex_);
  auto nextWatch = Clock::now() + options_.watchInterval;
  while (true) {
    const auto now = Clock::now();
    if (!collecting_.Empty() && (stopping_ || now >= lastWrite_ + options_.quietGap)) {
      CloseMessageLocked();
    }
    if (!queue_.empty() && !lost_) {
      const std::vector<std::uint8_t> message = std::move(queue_.front().bytes);
      queue_.pop_front();
      sending_ = true;
      lock.unlock();
      const bool ok = output_->Send(message);
      const std::string why = ok ? std::string() : output_->Problem();
      lock.lock();
      sending_ = false;
      if (!ok) {
        lock.unlock();
        MarkLost(why);
        lock.lock();
      }
      drained_.notify_all();
      continue;
    }
    if (stopping_ || lost_) break;
    if (now >= nextWatch) {
      lock.unlock();
      const bool alive = output_->Alive();
      const std::string why = alive ? std::string() : output_->Problem();
      if (!alive) MarkLost(why);
      lock.lock();
      nextWatch = Clock::now() + options_.watchInterval;
      continue;
    }
    auto deadline = nextWatch;
    if (!collecting_.Empty()) deadline = std::min(deadline, lastWrite_ + options_.quietGap);
    wake_.wait_until(lock, deadline);
  }
  // After a loss the sender keeps nothing running; the link just drops what comes.
  const bool sendStop = !lost_;
  lock.unlock();
  if (sendStop) output_->Send(asid::StopMessage());
  lock.lock();
  senderDone_ = true;
  drained_.notify_all();
}

void AsidLink::MarkLost(const std::string& why) {
  {
    std::lock_guard lock(mutex_);
    if (lost_) return;
    lost_ = true;
    problem_ = why.empty() ? "the MIDI output is gone" : why;
    queue_.clear();
    collecting_.Clear();
    collectingWrites_.clear();
  }
  drained_.notify_all();
  const std::string message = "ASID: the MIDI output " + portName_ + " is gone (" + Problem() +
                              "); the chip gets nothing more until sidpanel is started again";
  if (lostNotice_) {
    lostNotice_(message);
  } else {
    std::cerr << "sidpanel: " << message << '\n';
  }
}

}  // namespace sidpanel
