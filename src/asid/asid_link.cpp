#include "asid/asid_link.h"

#include <iostream>
#include <utility>

#include "base/legacy_ports.h"

namespace sidpanel {

namespace {
constexpr std::uint16_t kData = AsidLink::kBase;
constexpr std::uint16_t kControl = AsidLink::kBase + 2;
constexpr std::uint8_t kFloatingBus = legacy::kFloatingBus;

std::vector<std::uint8_t> AllRegistersZero() {
  asid::RegisterMessage zeros;
  for (std::uint8_t reg = 0; reg < asid::kCarriedRegisters; ++reg) zeros.Add(reg, 0);
  return zeros.Encode();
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
  queue_.push_back(asid::StartMessage());
  ++handedOver_;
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
      lastWrite_ = std::chrono::steady_clock::now();
      break;
    case ChipEvent::Type::ResetAsserted:
      CloseMessageLocked();
      queue_.push_back(AllRegistersZero());
      ++handedOver_;
      break;
    case ChipEvent::Type::ResetReleased:
      return;
  }
  wake_.notify_one();
}

void AsidLink::CloseMessageLocked() {
  if (collecting_.Empty()) return;
  queue_.push_back(collecting_.Encode());
  ++handedOver_;
  collecting_.Clear();
}

bool AsidLink::Drain(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  if (lost_) return false;
  CloseMessageLocked();
  const std::uint64_t target = handedOver_;
  wake_.notify_all();
  drained_.wait_for(lock, limit, [&] { return sent_ >= target || lost_; });
  return sent_ >= target && !lost_;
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
      const std::vector<std::uint8_t> message = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      const bool ok = output_->Send(message);
      const std::string why = ok ? std::string() : output_->Problem();
      lock.lock();
      ++sent_;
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
