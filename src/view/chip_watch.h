// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the chip has been told, as the view shows it: its 25 write registers as it took them, when
// each was last written, and the write log. Fed with the chip events that the port tap decodes.

#include <array>
#include <cstdint>

#include "chiplink/chip_events.h"
#include "view/register_fields.h"
#include "view/write_log.h"

namespace sidpanel {

// Thread: the panel's thread (the tap calls it inside the port access; the view reads it between
// events).
class ChipWatch final : public ChipEventSink {
 public:
  static constexpr std::int64_t kNever = INT64_MIN;

  void OnChipEvent(const ChipEvent& event) override;

  // The write registers as the chip holds them: zero after a reset, writes during it ignored.
  const ChipRegisters& Registers() const { return registers_; }
  // Clock time of the last write to `reg` (0..24), or kNever.
  std::int64_t LastWriteNs(int reg) const { return lastWrite_[static_cast<std::size_t>(reg)]; }
  bool InReset() const { return inReset_; }
  const WriteLog& Log() const { return log_; }
  // Counts every event, so a view can tell cheaply whether anything changed since it last looked.
  std::uint64_t Events() const { return events_; }

 private:
  ChipRegisters registers_{};
  std::array<std::int64_t, chip::kWritableRegisters> lastWrite_ = [] {
    std::array<std::int64_t, chip::kWritableRegisters> a{};
    a.fill(kNever);
    return a;
  }();
  bool inReset_ = false;
  WriteLog log_;
  std::uint64_t events_ = 0;
};

}  // namespace sidpanel
