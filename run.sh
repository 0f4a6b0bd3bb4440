#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-release -j"$(nproc)" --target racer >/dev/null
exec build-release/app/racer/racer "$@"
