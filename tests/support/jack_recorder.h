// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A JACK client of the test's own that records what another client plays: one input port,
// connected to the named output port as soon as it appears, filling a buffer allocated up front.
// Each recorded frame keeps its place on the server's clock, so onsets can be timed against it.

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sidpanel::testing {

class JackRecorder {
 public:
  // Opens the client on server `serverName`, room for `seconds` of sound.
  JackRecorder(const std::string& serverName, double seconds);
  ~JackRecorder();
  JackRecorder(const JackRecorder&) = delete;
  JackRecorder& operator=(const JackRecorder&) = delete;

  bool Ok() const { return client_ != nullptr; }
  const std::string& Error() const { return error_; }

  // Waits up to `timeoutMs` for a port named `source` ("sidpanel:outport 0", or a prefix such
  // as "sidpanel:") to appear, connects it to ours and starts keeping what comes. False when no
  // such port appeared.
  bool ConnectFrom(const std::string& source, int timeoutMs);
  // The ports connected to port `name` now.
  std::vector<std::string> ConnectionsOf(const std::string& name) const;
  // Stops keeping samples (the buffer stays).
  void Stop();

  // What was recorded so far (thread: the test's, after Stop, or any time for a copy).
  std::vector<float> Samples() const;
  int SampleRate() const { return rate_; }
  // The server's frame number of the first recorded sample.
  std::uint32_t FirstFrame() const { return firstFrame_.load(std::memory_order_acquire); }
  // The server's clock (microseconds, the steady clock on Linux) at frame `frame`, by the server's
  // own estimate.
  std::int64_t FrameToMicros(std::uint32_t frame) const;
  // When recorded sample `k` was in the graph: the time our process callback ran for its period,
  // plus its place in the period (microseconds, jack_get_time's clock).
  double SampleMicros(std::size_t k) const;
  std::int64_t NowMicros() const;

 private:
  static int Process(jack_nframes_t frames, void* self);

  jack_client_t* client_ = nullptr;
  jack_port_t* port_ = nullptr;
  std::string error_;
  int rate_ = 0;
  std::vector<float> buffer_;
  // Per period: the index of its first sample and when the callback ran.
  std::vector<std::pair<std::size_t, std::int64_t>> periods_;
  std::atomic<std::size_t> periodCount_{0};
  std::atomic<std::size_t> written_{0};
  std::atomic<bool> keeping_{false};
  std::atomic<bool> started_{false};
  std::atomic<std::uint32_t> firstFrame_{0};
};

}  // namespace sidpanel::testing
