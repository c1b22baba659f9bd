// SPDX-License-Identifier: GPL-2.0-or-later
// The smallest program that plays into JACK: one client, one output port, a constant level (or
// silence) from its first period on, until it is told to end (SIGTERM, SIGINT, or its standard
// input closing). The benchmarks measure the program against it in the same run: what any JACK
// client costs at rest, and how soon any client can sound after it is started.
//
//   jack_tone [--silent] [--name NAME]

#include <jack/jack.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

jack_port_t* gPort = nullptr;
float gLevel = 0.5f;
volatile sig_atomic_t gStop = 0;

int Process(jack_nframes_t frames, void*) {
  auto* out = static_cast<float*>(jack_port_get_buffer(gPort, frames));
  for (jack_nframes_t i = 0; i < frames; ++i) out[i] = gLevel;
  return 0;
}

void OnSignal(int) {
  gStop = 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string name = "tone";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--silent") == 0) {
      gLevel = 0.0f;
    } else if (std::strcmp(argv[i], "--name") == 0 && i + 1 < argc) {
      name = argv[++i];
    } else {
      std::fprintf(stderr, "usage: jack_tone [--silent] [--name NAME]\n");
      return 2;
    }
  }
  jack_status_t status{};
  jack_client_t* client = jack_client_open(name.c_str(), JackNoStartServer, &status);
  if (client == nullptr) {
    std::fprintf(stderr, "jack_tone: no JACK server (status 0x%x)\n", status);
    return 1;
  }
  gPort = jack_port_register(client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
  if (gPort == nullptr || jack_set_process_callback(client, Process, nullptr) != 0 ||
      jack_activate(client) != 0) {
    std::fprintf(stderr, "jack_tone: the client could not be set up\n");
    jack_client_close(client);
    return 1;
  }
  signal(SIGTERM, OnSignal);
  signal(SIGINT, OnSignal);
  pollfd in{0, POLLIN, 0};
  while (gStop == 0) {
    // Ends when standard input closes; a signal interrupts the wait.
    if (::poll(&in, 1, -1) > 0) {
      char buffer[256];
      if (::read(0, buffer, sizeof buffer) <= 0) break;
    }
  }
  jack_client_close(client);
  return 0;
}
