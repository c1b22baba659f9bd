// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The port frame's three buttons show what detection found: each named port disabled and plain
// when nothing answered there, enabled with its capabilities when something did, and the last one
// found selected.

#include "chiplink/port_detection.h"
#include "panel/panel.h"

namespace sidpanel {

// Thread: the panel's thread.
void ShowDetectedPorts(Panel& panel, const DetectedPorts& ports);

}  // namespace sidpanel
