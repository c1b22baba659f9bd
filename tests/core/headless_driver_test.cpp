// SPDX-License-Identifier: GPL-2.0-or-later
// The headless driver in real time sleeps through the LFO ticks that only count. On a fake clock
// with MIDI and panel changes arriving between ticks, a run that sleeps through them must write
// the same bytes at the same times with the same stamps, and show each arrival the same state, as
// a run that wakes for every tick.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/system.h"
#include "chiplink/write_stamp.h"
#include "fakes.h"
#include "headless/headless.h"

namespace sidpanel {
namespace {

constexpr std::int64_t kMs = 1'000'000;

// Every port access as the recording port logs it, and for each write the clock's time and the
// time the write carries.
class StampingPort final : public PortIo {
 public:
  StampingPort(testing::BusLog& log, const Clock& clock) : inner_(log), clock_(clock) {}
  std::uint8_t Inp32(std::uint16_t address) override { return inner_.Inp32(address); }
  void Out32(std::uint16_t address, std::uint8_t value) override {
    writes.emplace_back(address, value, clock_.NowNs(), WriteStamp::For(clock_));
    inner_.Out32(address, value);
  }
  std::string Describe() const override { return "stamping test port"; }

  std::vector<std::tuple<std::uint16_t, std::uint8_t, std::int64_t, std::int64_t>> writes;

 private:
  testing::RecordingPort inner_;
  const Clock& clock_;
};

// Something arriving from outside at a time between ticks.
struct Arrival {
  std::int64_t ns;
  std::function<void(System&, HeadlessDriver&)> act;
};

struct Outcome {
  testing::BusLog log;
  std::vector<std::tuple<std::uint16_t, std::uint8_t, std::int64_t, std::int64_t>> writes;
  // At each arrival, before it acts: the clock, LfoCounter, LfoPulse and the gate countdowns.
  std::vector<std::vector<std::int64_t>> seen;
  std::string out;
  int sleeps = 0;  // times the thread would have gone to sleep for a later time
};

Outcome Drive(const std::string& script, std::vector<Arrival> arrivals, bool sleepQuiet) {
  Outcome o;
  testing::RecordingClock clock(o.log);
  StampingPort port(o.log, clock);
  testing::QueuedPump pump;
  testing::CollectingErrors errors;
  System system(port, clock, pump, errors,
                std::filesystem::temp_directory_path() /
                    ("sidpanel-headless-absent-" + std::to_string(::getpid())));
  std::ostringstream out, err;
  std::size_t next = 0;
  HeadlessDriver* driver = nullptr;
  const auto arrive = [&] {
    std::vector<std::int64_t> s{clock.NowNs(), system.lfo().LfoCounter, system.lfo().LfoPulse};
    for (const std::uint8_t c : system.sequencer().GateCountdown()) s.push_back(c);
    o.seen.push_back(s);
    arrivals[next++].act(system, *driver);
  };
  const auto moveTo = [&](std::int64_t ns) {
    if (ns > clock.NowNs()) clock.AdvanceNs(ns - clock.NowNs());
  };
  // Real time as the driver sees it: a sleep ends at its time or at the next arrival.
  const auto advanceTo = [&](std::int64_t ns) {
    if (ns <= clock.NowNs()) return;
    ++o.sleeps;
    for (; next < arrivals.size() && arrivals[next].ns <= ns; ++o.sleeps) {
      moveTo(arrivals[next].ns);
      arrive();
    }
    moveTo(ns);
  };
  HeadlessDriver d(system, clock, advanceTo, out, err);
  driver = &d;
  if (sleepQuiet) {
    d.SleepThroughQuietTicks(
        [&](std::int64_t ns) {
          if (ns <= clock.NowNs()) return true;
          ++o.sleeps;
          if (next < arrivals.size() && arrivals[next].ns <= ns) {
            moveTo(arrivals[next].ns);
            return false;
          }
          moveTo(ns);
          return true;
        },
        arrive);
  }
  std::istringstream lines(script);
  EXPECT_EQ(d.Run(lines), 0) << err.str();
  EXPECT_EQ(next, arrivals.size()) << "an arrival was never taken";
  o.writes = port.writes;
  o.out = out.str();
  return o;
}

void Note(HeadlessDriver& d, std::uint8_t status, std::uint8_t key) {
  const std::uint8_t bytes[] = {status, key, 100};
  d.Midi().ReceivePortBytes(bytes);
}

// Step s gets a sound of its own and a trigger on voice v that closes its gate after `length`
// ticks; then it is selected.
void Trigger(System& system, int s, int v, int length) {
  Column c = system.sequencer().PatternStore()[s];
  for (int r = 0; r < 32; ++r) c[r] = static_cast<std::uint8_t>((r * 37 + s * 19 + 2) & 0xFE);
  c[32 + 2 * v] = 1;
  c[33 + 2 * v] = static_cast<std::uint8_t>(length);
  system.sequencer().SetColumn(s, c);
  system.panel().UserDblClick(system.panel().Get("F00", s));
}

TEST(HeadlessDriverTest, SleepingThroughQuietTicksWritesTheSameAtTheSameTimesWithTheSameStamps) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<Arrival> arrivals;
  };
  const auto rate = [](int r) {
    return
        [r](System& s, HeadlessDriver&) { s.panel().UserSetValue(s.panel().Get("LFO1Rate"), r); };
  };
  const std::vector<Case> cases = {
      {"pulses gating voice 1, a rate changed between ticks",
       "set cLFO1on 1\nset LFO1Rate 30\nset LFO1PW 12\nset cLFO1_Gate1 1\nwait 900\nstate\n"
       "set LFO1Rate 7\nwait 403\nstate\n",
       {{123'400'000, rate(4)},
        {301'700'000, rate(40)},
        {640'100'000, [](System&, HeadlessDriver& d) { Note(d, 0x90, 60); }},
        {1'150'300'000, [](System&, HeadlessDriver& d) { Note(d, 0x80, 60); }}}},
      {"notes gliding (the player's ticks) and step triggers counting down",
       "set cLFO1on 1\nset LFO1Rate 50\nset LFO1PW 15\nglide 60\nwait 1200\nstate\n",
       {{77'700'000, [](System&, HeadlessDriver& d) { Note(d, 0x90, 48); }},
        {212'300'000, [](System& s, HeadlessDriver&) { Trigger(s, 3, 1, 37); }},
        {222'900'000, [](System&, HeadlessDriver& d) { Note(d, 0x90, 72); }},
        {518'800'000, [](System& s, HeadlessDriver&) { Trigger(s, 4, 2, 9); }},
        {733'100'000, [](System&, HeadlessDriver& d) { Note(d, 0x80, 72); }},
        {901'000'000, rate(2)}}},
      {"the LFO off, then on again late in a tick",
       "wait 300\nset cLFO1on 1\nwait 700\nstate\n",
       {{51'000'000,
         [](System& s, HeadlessDriver&) { s.panel().UserClick(s.panel().Get("cLFO1on")); }},
        {502'600'000,
         [](System& s, HeadlessDriver&) { s.panel().UserClick(s.panel().Get("cLFO1on")); }},
        {504'100'000,
         [](System& s, HeadlessDriver&) { s.panel().UserClick(s.panel().Get("cLFO1on")); }}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome woken = Drive(c.script, c.arrivals, false);
    const Outcome slept = Drive(c.script, c.arrivals, true);
    ASSERT_FALSE(woken.writes.empty());
    EXPECT_EQ(slept.writes, woken.writes);
    EXPECT_EQ(slept.log.ops, woken.log.ops) << "the bus trace";
    EXPECT_EQ(slept.seen, woken.seen) << "an arrival found the LFO elsewhere";
    EXPECT_EQ(slept.out, woken.out);
    // Most ticks only count, so most wake-ups are saved.
    EXPECT_LT(slept.sleeps * 2, woken.sleeps) << slept.sleeps << " against " << woken.sleeps;
  }
}

}  // namespace
}  // namespace sidpanel
