#pragma once
// A chip link passed through unchanged, with its board traffic watched on the side: the writes to
// the data and control registers of the port in use are decoded as the board's latches take them
// (for the view), and copied to further boards (a monitor chip), as if those sat on the same
// cable. Works the same for every link, real or emulated.

#include <cstdint>
#include <functional>
#include <vector>

#include "base/clock.h"
#include "base/port_io.h"
#include "chiplink/board_decoder.h"
#include "chiplink/chip_events.h"

namespace sidpanel {

// Thread: the panel's thread (the thread of every port access).
class PortTap final : public PortIo, private ChipEventSink {
 public:
  PortTap(PortIo& inner, Clock& clock) : inner_(inner), decoder_(clock, *this) {}

  // The base address of the port in use (0: none), asked at each write; until set, 0x378. Port
  // detection probes other bases too: only the chosen one carries the board.
  void FollowBase(std::function<std::int32_t()> base) { base_ = std::move(base); }
  // Gets every chip event decoded from the watched traffic. The sink must outlive the tap.
  void AddChipSink(ChipEventSink& sink) { sinks_.push_back(&sink); }
  // Gets the watched traffic as port writes at 0x378 (data) and 0x37a (control), for an emulated
  // board of its own.
  void AddBoardCopy(PortIo& copy) { copies_.push_back(&copy); }

  std::uint8_t Inp32(std::uint16_t address) override { return inner_.Inp32(address); }
  void Out32(std::uint16_t address, std::uint8_t value) override;
  std::string CapabilityText(std::int32_t base, int ecrBefore, int ecrAfter, std::uint8_t dataLow,
                             std::uint8_t dataHigh) override {
    return inner_.CapabilityText(base, ecrBefore, ecrAfter, dataLow, dataHigh);
  }
  std::string Describe() const override { return inner_.Describe(); }
  std::optional<NamedPort> Named() const override { return inner_.Named(); }

 private:
  void OnChipEvent(const ChipEvent& event) override;

  PortIo& inner_;
  BoardDecoder decoder_;
  std::function<std::int32_t()> base_;
  std::vector<ChipEventSink*> sinks_;
  std::vector<PortIo*> copies_;
};

}  // namespace sidpanel
