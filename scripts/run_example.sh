#!/usr/bin/env bash
# Installs what is needed, builds, and runs the main job on the shipped example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
echo "nothing to run yet"
