#!/usr/bin/env bash
# Configures and builds the suite (Release) in ./build.
#   scripts/build.sh            the programs only (what the main job needs)
#   scripts/build.sh all        everything: programs, tests and the benchmark
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ "${1:-}" = all ]; then
  cmake --build build -j "$(nproc)"
else
  cmake --build build -j "$(nproc)" --target heron marlin osprey pelican absorption_table rixs_maps
fi
