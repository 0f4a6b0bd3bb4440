#!/usr/bin/env bash
# Formats the project's C++ sources with clang-format; --check only reports files that differ
# and fails (./test.sh runs it that way).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(-i)
if [[ ${1:-} == --check ]]; then mode=(--dry-run --Werror); fi
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --style=file "${mode[@]}"
