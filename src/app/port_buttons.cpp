// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/port_buttons.h"

namespace sidpanel {

namespace {
// In detection's order of candidates.
constexpr const char* kButtons[] = {"cLPT3", "cLPT2", "cLPT1"};
// ShowDetectedPorts indexes kButtons with positions in DetectedPorts, so the two must have the
// same length.
static_assert(std::size(kButtons) == std::tuple_size_v<DetectedPorts>);
}  // namespace

void ShowDetectedPorts(Panel& panel, const DetectedPorts& ports) {
  for (std::size_t i = 0; i < ports.size(); ++i) {
    const PortCandidate& c = ports[i];
    const ControlId button = panel.Get(kButtons[i]);
    // Each button is reset first, so that nothing from an earlier detection remains when its port
    // is now absent.
    panel.SetEnabled(button, false);
    panel.SetValue(button, 0);
    panel.SetCaption(button, c.name);
    if (!c.present) continue;
    panel.SetEnabled(button, true);
    panel.SetCaption(button, c.name + ' ' + c.capabilities);
    panel.SetValue(button, 1);
  }
}

}  // namespace sidpanel
