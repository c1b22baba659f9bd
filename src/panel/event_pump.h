#pragma once
// "Let pending window events run": the one way a handler yields. The window implements it with one
// pass of its event loop; the headless driver has nothing pending; tests inject events here.

namespace sidpanel {

// Thread: the panel's thread.
class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void RunPending() = 0;
};

}  // namespace sidpanel
