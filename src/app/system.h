// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The whole system on one thread: the register images, the panel with its handlers, the preset
// slots, the sequencer and the LFO, wired together. The window, the headless driver and the tests
// each create one System and drive it through its Panel.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/edit_undo.h"
#include "app/preset_slots.h"
#include "base/clock.h"
#include "base/error_sink.h"
#include "base/event_pump.h"
#include "base/port_io.h"
#include "chiplink/board_bus.h"
#include "panel/panel.h"
#include "panel/register_image.h"
#include "panel/sound_mapping.h"
#include "sequencer/lfo_clock.h"
#include "sequencer/step_sequencer.h"
#include "soundfiles/sound_history.h"

namespace sidpanel {

// Thread: the panel's thread only.
class System {
 public:
  // presetDir: the directory holding 1.6581 .. 9.6581 and Default.SQF.
  System(PortIo& io, Clock& clock, EventPump& pump, ErrorSink& errors,
         std::filesystem::path presetDir);
  ~System();
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  Panel& panel() { return panel_; }
  BoardBus& bus() { return bus_; }
  ChipImage& image() { return image_; }
  SoundMapping& mapping() { return mapping_; }
  PresetSlots& presets() { return presets_; }
  StepSequencer& sequencer() { return sequencer_; }
  LfoClock& lfo() { return lfo_; }
  const std::filesystem::path& PresetDir() const { return presetDir_; }
  const std::filesystem::path& SequenceFile() const { return sequenceFile_; }
  // The sound directory cannot be made: start-up reads the sounds its files are missing for from
  // `factory` (read only; every save still goes to the sound directory, and fails there).
  void ReadMissingSoundsFrom(const std::filesystem::path& factory);

  // Asked by "Ende" after it has made the preset directory and before it saves into it: a message
  // refuses the saves ("Ende" then fails as for a failed save). The program takes the directory's
  // one-instance lock there when the directory did not exist at start-up.
  void GuardDirectory(std::function<Failure()> guard) { guard_ = std::move(guard); }

  // Called once "Ende" has saved everything and silenced the chip: the driver ends the program.
  // When a save fails, "Ende" tells the user through the error sink and does not call it.
  void OnQuit(std::function<void()> quit) { quit_ = std::move(quit); }
  // Whether the last "Ende" failed to save (so the headless driver can exit with status 1).
  bool EndeFailed() const { return endeFailed_; }
  bool Quit() const { return quitRequested_; }
  // Whether start-up has finished (the panel is usable).
  bool StartedUp() const { return started_; }

  // The three entry points, bound to Main's Load, kEnde and kInit. "Ende" does nothing until
  // start-up has finished, and neither do the preset buttons.
  void Startup();
  void Ende();
  // What "Ende" saves (the current slot and the sequence), saved without ending: a session
  // manager's "save". Empty when saved, else the problem (also reported to the error sink).
  std::string Save();
  void Init();
  // The history of the current slot's file and of the sequence file (newest first), and loading
  // one version: a slot version goes onto the panel as a preset switch would load it, after the
  // sound on the panel has gone into the slot's history; a sequence version goes into steps 0 to
  // 15 of the pattern store, after the store has gone into the sequence's history. False (and
  // reported) when the version could not be read whole or the sound being replaced could not be
  // kept; nothing changes then. Clears the undo of panel edits.
  std::vector<HistoryVersion> SlotVersions() const;
  std::vector<HistoryVersion> SequenceVersions() const;
  bool LoadSlotVersion(const std::filesystem::path& version);
  bool LoadSequenceVersion(const std::filesystem::path& version);

  EditUndo& undo() { return undo_; }

  // The library of banks. Each returns false (and reports why) when it did nothing.
  std::vector<std::string> Banks() const;
  const std::string& CurrentBank() const { return presets_.Bank(); }
  // Saves the slot left as a preset click does, then loads slot `slot` of bank `name` as a click
  // on its button would (slot 1 for a plain bank switch). A slot that cannot be saved stays.
  bool SwitchBank(const std::string& name, int slot = 1);
  // Names slot n of the current bank (saved at once, the old names into the history).
  bool NameSlot(int n, const std::string& name);
  // The names of any bank's slots.
  SlotNames NamesOf(const std::string& bank) const;
  // Puts the panel's sound into slot `slot` of bank `bank` (its old content into its history),
  // and, when `name` is given, names it. The panel stays on its own slot.
  bool SaveSoundAs(const std::string& bank, int slot, const std::optional<std::string>& name);
  bool CreateBank(const std::string& name);
  // Renaming or deleting the current bank takes the panel along (deleting: to "Standard", the
  // slot left saved first).
  bool RenameBank(const std::string& from, const std::string& to);
  bool DeleteBank(const std::string& name);

  // Hearing a sound of the library without loading it: the stored sound is sent to the chip with
  // the gates of its sounding voices open (Start), then with them closed (Release), then the
  // panel's own sound is sent back (End). The register image keeps the panel's sound throughout,
  // so the panel, the slots and the steps never see the sound heard; any edit meanwhile sends the
  // panel's sound at once, which ends the audition by itself. False (reported) when the sound
  // cannot be read.
  bool AuditionStart(const std::string& bank, int slot);
  void AuditionRelease();
  void AuditionEnd();
  bool Auditioning() const { return auditioning_; }

  // Register 24 (volume and filter mode) written as 0: the chip goes quiet. Every way out of the
  // program calls it; nothing is saved.
  void Silence();
  // Every way out but "Ende" (the window closed, a signal, the end of a headless script): nothing
  // is saved into the sound files, but a sound on the panel that differs from its slot's file goes
  // into that slot's history first, marked as not saved, so that it can be loaded back; the next
  // start-up says so, once. Then the chip is silenced.
  void LeaveWithoutSaving();

 private:
  enum class Saved { kSaved, kRefused, kFailed };
  Saved SaveAll(std::string& problem);

  PortIo& io_;
  EventPump& pump_;
  ErrorSink& errors_;
  std::filesystem::path presetDir_;
  std::filesystem::path sequenceFile_;
  std::filesystem::path factory_;
  Panel panel_;
  BoardBus bus_;
  ChipImage image_;
  SoundMapping mapping_;
  PresetSlots presets_;
  StepSequencer sequencer_;
  LfoClock lfo_;
  EditUndo undo_;
  void KeepUnsavedSound();
  void TellOfUnsavedSounds();
  std::function<void()> quit_;
  std::function<Failure()> guard_;
  Image auditioned_{};
  bool auditioning_ = false;
  bool started_ = false;
  bool endeFailed_ = false;
  bool quitRequested_ = false;
};

}  // namespace sidpanel
