// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Recording what the emulated board plays: the very samples the sound card gets, taken in the
// audio callback into a lock-free ring and written to a file by a thread of the recorder's own,
// so a slow disk can never hold up the sound. A sink that fails (a full disk) ends the recording
// with its reason; what was written before stays in the file.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/failure.h"
#include "emulation/spsc_queue.h"

namespace sidpanel {

// Where the recorded samples go. Thread: the recorder's writer thread only.
class RecordingSink {
 public:
  virtual ~RecordingSink() = default;
  // Appends mono samples (nominal range -1..1); the reason when they could not all be written.
  virtual Failure Write(const float* samples, std::size_t count) = 0;
  // Finishes the file; the reason when that failed.
  virtual Failure Close() = 0;
};

enum class RecordingFormat { Flac, Wav };

// A 16-bit mono FLAC or WAV file at `rate` Hz, created anew (an existing file is not replaced).
// Null with `error` set when it cannot be made.
std::unique_ptr<RecordingSink> OpenRecordingFile(const std::filesystem::path& path, int rate,
                                                 RecordingFormat format, Message& error);

struct RecordingStatus {
  bool active = false;
  std::uint64_t frames = 0;   // written to the sink
  float peak = 0;             // the largest |sample| so far, 0..1 (and more when it clips)
  std::uint64_t dropped = 0;  // samples the ring had no room for (the writer fell behind)
  Message error;              // why the recording ended by itself, empty while well
};

class Recorder {
 public:
  Recorder() = default;
  ~Recorder();  // stops a recording that is running
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Thread: the audio thread. Takes channel 0 of the interleaved block the sound card gets; never
  // waits, never allocates. Does nothing while no recording runs.
  void Tap(const float* out, std::size_t frames, int channels);

  // Thread: the controlling (panel) thread. Starts a recording into `sink`; false when one runs.
  bool Start(std::unique_ptr<RecordingSink> sink);
  // Ends the recording: the samples taken so far are written and the sink closed. Returns the
  // status at the end (with the close's error, if any).
  RecordingStatus Stop();
  RecordingStatus Status() const;
  // Whether the recording ended by itself (its sink failed): Stop then only collects it.
  bool Failed() const { return failed_.load(std::memory_order_acquire); }

 private:
  struct Block {
    std::uint32_t count = 0;
    float samples[256];
  };
  void Write();
  bool Drain();

  SpscQueue<Block, 1024> ring_;  // about 5 s at 48 kHz
  std::atomic<bool> taking_{false};
  std::atomic<bool> stop_{false};
  std::atomic<bool> failed_{false};
  std::atomic<std::uint64_t> frames_{0};
  std::atomic<std::uint64_t> dropped_{0};
  std::atomic<float> peak_{0};
  std::unique_ptr<RecordingSink> sink_;
  std::thread writer_;
  mutable std::mutex errorMutex_;
  Message error_;
};

}  // namespace sidpanel
