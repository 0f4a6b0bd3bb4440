#!/usr/bin/env bash
# racer-cloud is the relay alone: no storage or physics library is loaded with it, and no
# engine code is linked into it.
set -u
cloud=$1
libs=$(ldd "$cloud") || { echo "ldd failed on $cloud"; exit 1; }
echo "$libs"
if grep -Eiq 'sqlite|box2d' <<<"$libs"; then
  echo "racer-cloud loads a storage or physics library"; exit 1
fi
if nm -C "$cloud" | grep -Eq ' engine::'; then
  echo "racer-cloud links engine code:"; nm -C "$cloud" | grep -E ' engine::' | head -5; exit 1
fi
echo "racer-cloud links the relay alone"
