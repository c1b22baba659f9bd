// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A chip link passed through unchanged, with its board traffic watched on the side: the writes to
// a port's data and control registers are decoded as the board's latches take them (for the view),
// and the chip events found there are sent on to further boards (a monitor chip) through a board
// bus of their own, as if those sat on the same cable. Works the same for every link, real or
// emulated.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "base/clock.h"
#include "base/port_io.h"
#include "chiplink/board_decoder.h"
#include "chiplink/chip_events.h"

namespace sidpanel {

// Thread: the panel's thread (the thread of every port access).
class PortTap final : public ForwardingPortIo, private ChipEventSink {
 public:
  PortTap(PortIo& inner, Clock& clock);
  ~PortTap() override;

  // The base address of the port in use (0: none), asked at each write: only the board there is
  // watched. Until set, every port is (each 4-aligned base with a decoder of its own): detection's
  // probes never load the latch that carries the chip's writes and reset, so the other ports add
  // no chip events.
  void FollowBase(std::function<std::int32_t()> base) { base_ = std::move(base); }
  // Gets every chip event decoded from the watched traffic. The sink must outlive the tap.
  void AddChipSink(ChipEventSink& sink) { sinks_.push_back(&sink); }
  // Gets the watched board's chip events as board traffic at 0x378 (data) and 0x37a (control),
  // for an emulated board of its own. The port must outlive the tap.
  void AddBoardCopy(PortIo& copy);

  void Out32(std::uint16_t address, std::uint8_t value) override;

 private:
  struct Copy;
  void OnChipEvent(const ChipEvent& event) override;
  BoardDecoder& DecoderAt(std::int32_t base);

  Clock& clock_;
  std::map<std::int32_t, BoardDecoder> decoders_;
  std::function<std::int32_t()> base_;
  std::vector<ChipEventSink*> sinks_;
  std::vector<std::unique_ptr<Copy>> copies_;
};

}  // namespace sidpanel
