// SPDX-License-Identifier: GPL-2.0-or-later
#include "asid/rtmidi_output.h"

#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "asid/jack_output.h"
#include "asid/seq_subscriptions.h"

namespace sidpanel {

namespace {

constexpr const char* kClientName = "sidpanel";

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

class RtMidiOutput final : public MidiOutput {
 public:
  RtMidiOutput(std::unique_ptr<RtMidiOut> out, std::string name, std::string connectedTo,
               bool cable = false, std::unique_ptr<SeqSubscriptionWatch> watch = nullptr)
      : out_(std::move(out)),
        name_(std::move(name)),
        connectedTo_(std::move(connectedTo)),
        cable_(cable),
        watch_(std::move(watch)) {
    out_->setErrorCallback(&RtMidiOutput::OnError, this);
  }
  // The watch ends (and with it its calls) before the port goes.
  ~RtMidiOutput() override { watch_.reset(); }

  // The virtual port's receivers, from the sequencer's announcements.
  int Connections() override { return watch_ ? watch_->Receivers() : -1; }
  void WhenConnectionsChange(std::function<void()> changed) override {
    if (watch_) watch_->WhenChanged(std::move(changed));
  }

  bool Cable() const override { return cable_; }

  bool Send(const std::vector<std::uint8_t>& message) override {
    if (!Alive()) return false;
    try {
      out_->sendMessage(message.data(), message.size());
    } catch (const RtMidiError& e) {
      Fail(e.getMessage());
    }
    return !failed_;
  }

  bool Alive() override {
    if (failed_) return false;
    if (!connectedTo_.empty() && !PortExists(connectedTo_)) {
      Fail(MidiPortGone(Quoted(connectedTo_)));
      return false;
    }
    return true;
  }

  Message Problem() const override {
    std::lock_guard lock(mutex_);
    return problem_;
  }
  std::string Name() const override { return name_; }

 private:
  static void OnError(RtMidiError::Type type, const std::string& text, void* self) {
    if (type == RtMidiError::DEBUG_WARNING) return;
    static_cast<RtMidiOutput*>(self)->Fail(text);
  }
  void Fail(const Message& why) {
    std::lock_guard lock(mutex_);
    if (failed_) return;
    failed_ = true;
    problem_ = why;
  }
  bool PortExists(const std::string& name) {
    try {
      const unsigned count = out_->getPortCount();
      for (unsigned i = 0; i < count; ++i) {
        if (out_->getPortName(i) == name) return true;
      }
    } catch (const RtMidiError&) {
    }
    return false;
  }

  std::unique_ptr<RtMidiOut> out_;
  std::string name_;
  std::string connectedTo_;
  bool cable_;
  std::unique_ptr<SeqSubscriptionWatch> watch_;
  mutable std::mutex mutex_;
  std::atomic<bool> failed_{false};
  Message problem_;
};

}  // namespace

MidiOutputOpening OpenMidiOutput(MidiSystem system, const std::string& match) {
  // JACK has an output of its own that knows when a connection is live.
  if (system == MidiSystem::Jack) return OpenJackMidiOutput(match);
  MidiOutputOpening result;
  if (::access("/dev/snd/seq", R_OK | W_OK) != 0) {
    result.problem = Message::Of(TRANSLATABLE(
        "Message",
        "no ALSA sequencer (/dev/snd/seq; sudo modprobe snd-seq), or use --midi-api jack"));
    return result;
  }
  try {
    auto out = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, kClientName);
    if (match.empty()) {
      // Our port's address depends on the clients there were before: it is the new one.
      const std::vector<SeqPort> before = ListSeqPorts();
      out->openVirtualPort(kAsidPortName);
      auto watch = SeqSubscriptionWatch::Start(FindNewSeqPort(before, kClientName, kAsidPortName));
      result.output = std::make_unique<RtMidiOutput>(std::move(out), kAsidPortName, std::string(),
                                                     false, std::move(watch));
      return result;
    }
    // sidpanel's own MIDI input is among the ports: sending the chip's writes there would only
    // loop them back, so ports of a client named sidpanel are neither matched nor offered.
    std::vector<std::string> names;
    std::vector<unsigned> numbers;
    const unsigned count = out->getPortCount();
    for (unsigned i = 0; i < count; ++i) {
      const std::string name = out->getPortName(i);
      if (name.rfind(kClientName, 0) == 0) continue;
      names.push_back(name);
      numbers.push_back(i);
    }
    for (unsigned i = 0; i < names.size(); ++i) {
      if (names[i].find(match) == std::string::npos) continue;
      out->openPort(numbers[i], kAsidPortName);
      // The sequencer's named ports are taken to be devices, which carry a MIDI cable's classic
      // rate: pacing a program's port costs it nothing but a little lag.
      result.output = std::make_unique<RtMidiOutput>(std::move(out), names[i], names[i], true);
      return result;
    }
    std::vector<std::string> quoted;
    for (const std::string& name : names) quoted.push_back(Quoted(name));
    result.problem = NoMidiPortMatches("ALSA", Quoted(match), quoted);
  } catch (const RtMidiError& e) {
    result.output.reset();
    result.problem =
        Message::Of(TRANSLATABLE("Message", "cannot open ALSA MIDI: %1"), e.getMessage());
  }
  return result;
}

}  // namespace sidpanel
