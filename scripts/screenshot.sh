#!/usr/bin/env bash
# Plays the game into a race in a window under a virtual X display and writes PNGs of the
# main menu, the garage, a race and its results to docs/screenshots/. RACER_BUILD_DIR picks
# the build folder (default build-release, as run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
build=${RACER_BUILD_DIR:-build-release}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target racer-screenshots >/dev/null
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# A fresh data folder: the first launch, with its name entry.
SDL_AUDIODRIVER=dummy xvfb-run --auto-servernum --server-args="-screen 0 1280x720x24" \
  "$build"/app/racer/racer-screenshots "$data" docs/screenshots | grep '^racer-screenshots:'
