#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages that building, running and testing sidpanel need.
# Only packages that are missing are installed; nothing happens when all are there.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev libkissfft-dev libfontconfig-dev
  # bench/window_cost.sh: the watcher that times a window to the screen; jack_timing's window
  # mode: key presses sent to the window through the X server.
  libxcb1-dev libxtst-dev
  # The window's two catalogues: lupdate and lrelease with their CMake support, and the toolkit's
  # own German and English texts for its file dialogs.
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libsidplay2-dev libresid-builder-dev
  librtaudio-dev libpulse-dev libasound2-dev libsndfile1-dev libarchive-dev
  librtmidi-dev libjack-jackd2-dev libcap-ng-dev liblo-dev
  fonts-dejavu-core
  # Tests: a JACK server with the dummy driver for MIDI and audio without a sound card (jackd2: the
  # jackd1 packages conflict with its development files), the ThreadSanitizer runtime, the tools
  # that validate and inspect what `make install` and `make package` produce, and a real X server
  # for the window's end-to-end tests, and a PulseAudio server with a null sink to record live sound.
  jackd2 libtsan2 libcap2-bin desktop-file-utils appstream man-db dpkg-dev file lintian
  xvfb xdotool x11-utils sox pulseaudio pulseaudio-utils
  # The real-kernel test (label qemu): a PC emulator, a static busybox and cpio for the guest's
  # initramfs. It downloads Debian's kernel package itself (apt-get download, never installed).
  qemu-system-x86 busybox-static cpio
  # scripts/render_icons.sh: the icon's bitmap sizes from its SVG.
  librsvg2-bin
  # scripts/compare_outputs.sh: an exported bank's members, compared without their times.
  unzip
)
# Only `make fuzz` needs these: clang with its libFuzzer runtime.
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
  else
    echo "error: these packages are missing and sudo is not available: ${missing[*]}" >&2
    echo "Install them as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
