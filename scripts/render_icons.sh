#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Renders the icon's bitmap sizes from data/icons/sidpanel.svg (the PNGs are committed; run this
# after changing the drawing). Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
for size in 16 32 48 64 128 256; do
  mkdir -p "${size}x${size}"
  rsvg-convert -w "$size" -h "$size" sidpanel.svg -o "${size}x${size}/sidpanel.png"
done
