// SPDX-License-Identifier: GPL-2.0-or-later
#include "asid/outgoing_queue.h"

#include <algorithm>
#include <iterator>

#include "asid/asid_message.h"

namespace sidpanel::asid {

namespace {
bool IsControlRegister(std::uint8_t reg) {
  return reg == 4 || reg == 11 || reg == 18;
}
}  // namespace

void OutgoingQueue::Push(Outgoing message) {
  queue_.push_back(std::move(message));
  std::size_t waiting = 0;
  for (const Outgoing& o : queue_) waiting += o.writes.empty() ? 0 : o.bytes.size();
  if (waiting > settings_.backlogBytes && MergeTail()) ++merges_;
}

bool OutgoingQueue::MergeTail() {
  auto first = queue_.begin();
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (it->writes.empty()) first = std::next(it);
  }
  if (std::distance(first, queue_.end()) < 2) return false;
  // Each register's last value in the order registers were first written; a control register
  // keeps its last two writes, so a gate closed and opened again still restarts its envelope.
  std::vector<Write> merged;
  const auto same = [](std::uint8_t reg) {
    return [reg](const Write& m) { return m.first == reg; };
  };
  for (auto it = first; it != queue_.end(); ++it) {
    for (const Write& w : it->writes) {
      const auto kept = std::count_if(merged.begin(), merged.end(), same(w.first));
      const int room = IsControlRegister(w.first) ? 2 : 1;
      if (kept < room) {
        merged.push_back(w);
      } else if (room == 1) {
        std::find_if(merged.begin(), merged.end(), same(w.first))->second = w.second;
      } else {
        // Drop the older of the two; the newest goes last, after the one it follows.
        merged.erase(std::find_if(merged.begin(), merged.end(), same(w.first)));
        merged.push_back(w);
      }
    }
  }
  RegisterMessage message;
  for (const Write& w : merged) message.Add(w.first, w.second);
  queue_.erase(first, queue_.end());
  queue_.push_back({message.Encode(), std::move(merged)});
  return true;
}

std::optional<std::vector<std::uint8_t>> OutgoingQueue::Take(TimePoint now, TimePoint& retryAt) {
  std::optional<Outgoing> whole = TakeWhole(now, retryAt);
  if (!whole) return std::nullopt;
  return std::move(whole->bytes);
}

std::optional<Outgoing> OutgoingQueue::TakeWhole(TimePoint now, TimePoint& retryAt) {
  retryAt = TimePoint::max();
  if (queue_.empty()) return std::nullopt;
  if (settings_.windowBytes > 0) {
    while (!sent_.empty() && sent_.front().first + settings_.window <= now) {
      sentBytes_ -= sent_.front().second;
      sent_.pop_front();
    }
    const std::size_t size = queue_.front().bytes.size();
    if (sentBytes_ + size > settings_.windowBytes && !sent_.empty()) {
      // No room yet: what waits behind the first message joins it, and all of it goes as soon as
      // enough of the window's bytes have aged out.
      if (MergeTail()) ++merges_;
      const std::size_t need = queue_.front().bytes.size();
      std::size_t left = sentBytes_;
      for (const auto& [when, bytes] : sent_) {
        left -= bytes;
        retryAt = when + settings_.window;
        if (left + need <= settings_.windowBytes) break;
      }
      return std::nullopt;
    }
    sent_.emplace_back(now, size);
    sentBytes_ += size;
  }
  Outgoing taken = std::move(queue_.front());
  queue_.pop_front();
  return taken;
}

}  // namespace sidpanel::asid
