#!/usr/bin/env bash
# Installs what is needed, builds, runs each fuzz harness for a minute on its
# corpus (scripts/fuzz.sh), and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh all
bash scripts/fuzz.sh --time "${FUZZ_SECONDS:-60}"
cd build && ctest --output-on-failure -j "$(nproc)"
