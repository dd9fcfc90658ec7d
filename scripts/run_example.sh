#!/usr/bin/env bash
# Installs what is needed, builds, and runs the main job on the shipped example:
# osprey on examples/small (a toy L-edge: a ground triplet split by an exchange
# field, eight core-hole states). The spectrum lands in out/osprey_small.dat.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
ROOT="$(pwd)"
mkdir -p out
cd examples/small
# D+ Dz D-, two ingredients (ground file, weight) and their excited partners,
# dene temp e1 e2 np, broadening table, two unused items, result file.
"$ROOT/build/bin/osprey" dipoliPlus.dat dipoliZ.dat dipoliMinus.dat 2 \
  base_atomico.mtx 1.0 base_campo.mtx 1.0 exci_atomico.mtx exci_campo.mtx \
  0.05 0.001 14.5 15.2 701 allargamenti.txt - - "$ROOT/out/osprey_small.dat" \
  > "$ROOT/out/osprey_small.log"
echo "osprey spectrum written to out/osprey_small.dat (progress messages in out/osprey_small.log)"
