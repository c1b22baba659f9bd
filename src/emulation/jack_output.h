// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Sound straight into a JACK server through one client, opened once. Going through the general
// audio library would open a client to list the devices, more to look at them and then the
// stream's own, each a round trip to the server (tens of milliseconds on a busy machine) before
// the first sound. The ports keep the names they had ("outport 0", "outport 1").

#include <memory>

#include "emulation/audio_backend.h"

namespace sidpanel {

// Thread: like AudioBackend. The stream's callback runs on the JACK client's process thread.
std::unique_ptr<AudioBackend> MakeJackOutput();

}  // namespace sidpanel
