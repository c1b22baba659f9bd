// SPDX-License-Identifier: GPL-2.0-or-later
#include "emulation/recorder.h"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace sidpanel {

namespace {

// Carries audio from the callback to a 16-bit sound file across two threads. Tap cuts the sound
// into blocks and pushes them on a ring; Write, on the thread Start creates, wakes periodically
// and lets Drain feed them to the sink. Atomics carry flags and counters between the threads, and
// a mutex guards the error text. Stop joins the writer before it closes and releases the sink, so
// the two threads never use the sink at once.
class SoundFileSink final : public RecordingSink {
 public:
  SoundFileSink(SNDFILE* file, int fd) : file_(file), fd_(fd) {}
  ~SoundFileSink() override { Close(); }
  Failure Write(const float* samples, std::size_t count) override {
    const sf_count_t n = sf_write_float(file_, samples, static_cast<sf_count_t>(count));
    if (n != static_cast<sf_count_t>(count)) return sf_strerror(file_);
    return std::nullopt;
  }
  Failure Close() override {
    // Recorder::Stop closes the sink and the destructor then calls Close again; that second call
    // finds file_ null and does nothing.
    if (file_ == nullptr) return std::nullopt;
    sf_write_sync(file_);
    const int result = sf_close(file_);
    file_ = nullptr;
    // sf_close may still write buffered data and the final header, so the sync has to follow it.
    const int synced = ::fsync(fd_);
    ::close(fd_);
    if (result != 0) return sf_error_number(result);
    if (synced != 0) return SystemError(errno);
    return std::nullopt;
  }

 private:
  SNDFILE* file_;
  int fd_;
};

}  // namespace

std::unique_ptr<RecordingSink> OpenRecordingFile(const std::filesystem::path& path, int rate,
                                                 RecordingFormat format, Message& error) {
  // O_EXCL: a recording never writes over a file that is there, nor through a link.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Message::Of(kCannotCreate, path.string(), SystemError(errno));
    return nullptr;
  }
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format =
      (format == RecordingFormat::Flac ? SF_FORMAT_FLAC : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
  // SF_FALSE keeps sf_close from closing the descriptor, which the sink still needs for fsync and
  // closes itself.
  SNDFILE* file = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
  if (file == nullptr) {
    error = Message::Of(TRANSLATABLE("Message", "cannot write %1: %2"), path.string(),
                        sf_strerror(nullptr));
    ::close(fd);
    ::unlink(path.c_str());
    return nullptr;
  }
  // Samples beyond full scale are clipped, not wrapped around.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  return std::make_unique<SoundFileSink>(file, fd);
}

Recorder::~Recorder() {
  Stop();
}

void Recorder::Tap(const float* out, std::size_t frames, int channels) {
  if (!taking_.load(std::memory_order_acquire)) return;
  float peak = peak_.load(std::memory_order_relaxed);
  for (std::size_t done = 0; done < frames;) {
    Block block;
    // A callback of 600 frames becomes blocks of 256, 256 and 88 samples.
    const std::size_t n = std::min<std::size_t>(frames - done, std::size(block.samples));
    for (std::size_t i = 0; i < n; ++i) {
      const float s = out[(done + i) * static_cast<std::size_t>(channels)];
      block.samples[i] = s;
      peak = std::max(peak, std::fabs(s));
    }
    block.count = static_cast<std::uint32_t>(n);
    // A full ring loses these samples rather than make the sound card wait.
    if (!ring_.TryPush(block)) dropped_.fetch_add(n, std::memory_order_relaxed);
    done += n;
  }
  peak_.store(peak, std::memory_order_relaxed);
}

bool Recorder::Start(std::unique_ptr<RecordingSink> sink) {
  // A recording whose sink failed still holds sink_, so a new one is refused until Stop has
  // collected it.
  if (sink_ || !sink) return false;
  // What a previous recording left in the ring is no part of this one.
  while (ring_.Front() != nullptr) ring_.Pop();
  sink_ = std::move(sink);
  frames_.store(0);
  dropped_.store(0);
  peak_.store(0);
  failed_.store(false);
  stop_.store(false);
  {
    std::lock_guard<std::mutex> lock(errorMutex_);
    error_ = {};
  }
  // Started after the resets: a stop_ left true would end the new thread after a single pass.
  writer_ = std::thread([this] { Write(); });
  taking_.store(true, std::memory_order_release);
  return true;
}

bool Recorder::Drain() {
  while (const Block* block = ring_.Front()) {
    if (const Failure failed = sink_->Write(block->samples, block->count)) {
      std::lock_guard<std::mutex> lock(errorMutex_);
      error_ = *failed;
      return false;
    }
    frames_.fetch_add(block->count, std::memory_order_relaxed);
    // Popped only now because the sink reads the samples in place; a block that failed is neither
    // counted nor popped.
    ring_.Pop();
  }
  return true;
}

void Recorder::Write() {
  for (;;) {
    // Read before draining, so a stop seen here is still followed by a full drain; read
    // afterwards, it could end the thread with newly pushed blocks waiting.
    const bool last = stop_.load(std::memory_order_acquire);
    if (!Drain()) {
      // The file keeps what was written; the tap stops taking, so the ring fills no more.
      taking_.store(false, std::memory_order_release);
      failed_.store(true, std::memory_order_release);
      return;
    }
    if (last) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

RecordingStatus Recorder::Stop() {
  // Start alone resets the counters, so a repeated Stop still reports the last recording's
  // figures.
  if (!sink_) return Status();
  taking_.store(false, std::memory_order_release);
  stop_.store(true, std::memory_order_release);
  if (writer_.joinable()) writer_.join();
  if (const Failure failed = sink_->Close()) {
    std::lock_guard<std::mutex> lock(errorMutex_);
    // A write failure came first and is why the recording ended, so a close error does not replace
    // it.
    if (error_.Empty()) error_ = *failed;
  }
  RecordingStatus status = Status();
  status.active = false;
  sink_.reset();
  return status;
}

RecordingStatus Recorder::Status() const {
  RecordingStatus s;
  // After a failure sink_ stays set until Stop, hence the second test.
  s.active = sink_ != nullptr && !failed_.load(std::memory_order_acquire);
  s.frames = frames_.load(std::memory_order_relaxed);
  s.peak = peak_.load(std::memory_order_relaxed);
  s.dropped = dropped_.load(std::memory_order_relaxed);
  std::lock_guard<std::mutex> lock(errorMutex_);
  s.error = error_;
  return s;
}

}  // namespace sidpanel
