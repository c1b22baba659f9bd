// SPDX-License-Identifier: GPL-2.0-or-later
#include "panel/sound_mapping.h"

#include "chiplink/chip_registers.h"

namespace sidpanel {

// Translates between the panel's sound controls and the bytes of the chip's register image, in
// both directions. One table, built on first use, gives each control's register, bits and
// encoding; the constructor binds the controls in table order, so one index serves the table, ids_
// and the handlers. An edit goes through Store into the image and out by a flush, while ShowImage
// and ShowOther fill the controls through Show. panelBusy_ keeps their panel writes from coming
// back as edits, and showingOther_ tells ReadPanel not to take values from the controls.
const std::vector<SoundField>& SoundFields() {
  static const std::vector<SoundField> fields = [] {
    using T = SoundField::Type;
    std::vector<SoundField> f;
    // The look-up is case-sensitive and Get throws on a miss, so odd spellings such as VCo2_cSaw
    // must match the control table exactly.
    static const char* const kNames[3][12] = {
        {"VCO1_F", "VCO1_PWM", "VCO1_Sync", "VCO1_Ring", "VCO1_cTri", "VCO1_cSaw", "VCO1_cSQR",
         "VCO1_cNoise", "VCO1_D", "VCO1_A", "VCO1_S", "VCO1_R"},
        {"VCO2_F", "VCO2_PWM", "VCO2_Sync", "VCO2_Ring", "VCO2_cTri", "VCo2_cSaw", "VCo2_cSQR",
         "VCO2_cNoise", "VCO2_D", "VCO2_A", "VCO2_S", "VCO2_R"},
        {"VCO3_F", "VCO3_PWM", "VCO3_Sync", "VCO3_Ring", "VCO3_cTri", "VCO3_cSaw", "VCO3_cSQR",
         "VCO3_cNoise", "VCO3_D", "VCO3_A", "VCO3_S", "VCO3_R"}};
    for (int v = 0; v < chip::kVoices; ++v) {
      const auto b = static_cast<std::uint8_t>(chip::kVoiceStride * v);
      const auto* n = kNames[v];
      f.push_back({n[0], T::Word, b});
      f.push_back({n[1], T::Word, static_cast<std::uint8_t>(b + 2)});
      const auto control = static_cast<std::uint8_t>(chip::kVoiceControl[v]);
      f.push_back({n[2], T::Bit, control, 0x02});
      f.push_back({n[3], T::Bit, control, 0x04});
      f.push_back({n[4], T::Bit, control, 0x10});
      f.push_back({n[5], T::Bit, control, 0x20});
      f.push_back({n[6], T::Bit, control, 0x40});
      f.push_back({n[7], T::Bit, control, 0x80});
      // Each of these two registers holds two fields, one per half, and all four run backwards:
      // position 0 stores 15.
      f.push_back({n[8], T::Nibble, static_cast<std::uint8_t>(b + 5), 0, false, true});
      f.push_back({n[9], T::Nibble, static_cast<std::uint8_t>(b + 5), 0, true, true});
      f.push_back({n[10], T::Nibble, static_cast<std::uint8_t>(b + 6), 0, true, true});
      f.push_back({n[11], T::Nibble, static_cast<std::uint8_t>(b + 6), 0, false, true});
    }
    f.push_back({"Filter_Cutoff", T::Cutoff, chip::kFilterCutoff});
    f.push_back({"Filter_Resonanz", T::Nibble, chip::kFilterResonance, 0, true, false});
    f.push_back({"Filter_VCO1", T::Bit, chip::kFilterResonance, 0x01});
    f.push_back({"Filter_VCO2", T::Bit, chip::kFilterResonance, 0x02});
    f.push_back({"Filter_VCO3", T::Bit, chip::kFilterResonance, 0x04});
    f.push_back({"Filter_EXT", T::Bit, chip::kFilterResonance, 0x08});
    f.push_back({"sVolume", T::Nibble, chip::kModeVolume, 0, false, false});
    f.push_back({"Filter_LP", T::Bit, chip::kModeVolume, 0x10});
    f.push_back({"Filter_HP", T::Bit, chip::kModeVolume, 0x40});
    f.push_back({"Filter_BP", T::Bit, chip::kModeVolume, 0x20});
    f.push_back({"Filter_Off", T::Bit, chip::kModeVolume, 0x80});
    return f;
  }();
  return fields;
}

SoundMapping::SoundMapping(Panel& panel, ChipImage& image, EventPump& pump)
    : panel_(panel), image_(image), pump_(pump) {
  const auto& fields = SoundFields();
  ids_.reserve(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const ControlId id = panel_.Get(fields[i].name);
    ids_.push_back(id);
    // The handler captures this, and Panel offers no way to unbind, so the mapping must stay in
    // place while the panel can raise events.
    panel_.Bind(id, [this, i] { Edit(i); });
  }
}

void SoundMapping::Store(const SoundField& f, int value, Image& image) const {
  auto& r = image[f.reg];
  const auto v = static_cast<unsigned>(value);
  switch (f.type) {
    case SoundField::Type::Word:
      r = static_cast<std::uint8_t>(v & 0xFF);
      image[f.reg + 1] = static_cast<std::uint8_t>(v / 256);
      break;
    case SoundField::Type::Cutoff:
      // The low register takes three bits and the next one the rest: 1003 is stored as 3 and 125,
      // and Show returns 8 * 125 + 3.
      r = static_cast<std::uint8_t>(v & 7);
      image[f.reg + 1] = static_cast<std::uint8_t>(v / 8);
      break;
    case SoundField::Type::Bit:
      r = static_cast<std::uint8_t>(value == 1 ? (r | f.mask) : (r & ~f.mask));
      break;
    case SoundField::Type::Nibble: {
      const unsigned nibble = (f.inverted ? 15 - v : v) & 0x0F;
      // Keeps the other half: position 3 of an inverted high field gives 12, which turns 0x05 into
      // 0xC5.
      r = static_cast<std::uint8_t>(f.high ? (nibble << 4) | (r & 0x0F) : (r & 0xF0) | nibble);
      break;
    }
  }
}

int SoundMapping::Show(const SoundField& f, const Image& image) const {
  const int r = image[f.reg];
  switch (f.type) {
    case SoundField::Type::Word:
      return 256 * image[f.reg + 1] + r;
    case SoundField::Type::Cutoff:
      return 8 * image[f.reg + 1] + r;
    case SoundField::Type::Bit:
      return (r & f.mask) != 0 ? 1 : 0;
    case SoundField::Type::Nibble: {
      const int nibble = f.high ? r >> 4 : r & 0x0F;
      return f.inverted ? 15 - nibble : nibble;
    }
  }
  return 0;
}

void SoundMapping::Edit(std::size_t field) {
  if (panelBusy_) return;
  // Starting from the current image keeps bits that no control owns, such as open gates, which
  // ReadPanel would clear.
  Image image = image_.RegisterImage();
  Store(SoundFields()[field], panel_.Value(ids_[field]), image);
  image_.SetSound(image);
  image_.FlushImage(ChipImage::Flush::ChangedOnly);
}

void SoundMapping::ReadPanel() {
  // Every bit of registers 0 to 24 belongs to some control except the gate and test bits, which
  // end up clear; 25 to 31 travel untouched.
  const Image own = image_.RegisterImage();
  Image image = own;
  for (int i = 0; i <= 24; ++i) image[i] = 0;
  const auto& fields = SoundFields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // The controls show another sound: the panel's own is what they would show after ShowImage.
    const int value = showingOther_ ? Show(fields[i], own) : panel_.Value(ids_[i]);
    Store(fields[i], value, image);
  }
  // Changes the image only; the chip hears of it at the next flush.
  image_.SetSound(image);
}

// Leaves the register image and the chip alone. Without panelBusy_, each check box that changes
// would write its bit of the other sound into the panel's own.
void SoundMapping::ShowOther(const Image& sound) {
  panelBusy_ = true;
  showingOther_ = true;
  const auto& fields = SoundFields();
  for (std::size_t i = 0; i < fields.size(); ++i) panel_.SetValue(ids_[i], Show(fields[i], sound));
  panelBusy_ = false;
}

void SoundMapping::ShowImage() {
  panelBusy_ = true;
  showingOther_ = false;
  const auto& fields = SoundFields();
  const Image& image = image_.RegisterImage();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].type == SoundField::Type::Bit) {
      // The panel ignores a write that changes nothing, so passing through 0 makes observers see a
      // set bit again even if it was already shown. Edit must be blocked here, or it would clear
      // the bit in the image before Show reads it.
      panel_.SetValue(ids_[i], 0);
    }
    panel_.SetValue(ids_[i], Show(fields[i], image));
  }
  image_.FlushImage(ChipImage::Flush::All);
  panelBusy_ = false;
  // Yields only after panelBusy_ is cleared, because Edit would drop any user change made by the
  // events that run here.
  YieldToPendingEvents(pump_);
}

}  // namespace sidpanel
