// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The session link of the NSM protocol: OSC messages over UDP, through liblo, to and from the
// session manager named by NSM_URL.

#include <memory>
#include <string>

#include "session/session_link.h"

namespace sidpanel {

// Connects to the manager at `url` (the value of NSM_URL, such as osc.udp://host:port/). Nothing,
// with `error` saying why, when the address is no OSC address or no socket can be had. Only the
// manager's own address is listened to: messages from anyone else are dropped.
std::unique_ptr<SessionLink> ConnectNsm(const std::string& url, std::string& error);

}  // namespace sidpanel
