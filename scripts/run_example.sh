#!/usr/bin/env bash
# Installs what is needed, builds, and runs the main job: Ni2+ at the L2,3 edge in
# an octahedral crystal field (examples/ni2_oh.toml), from the ion description to
# the pictures:
#   heron   -> configurations and Hamiltonian ingredients   (out/ni2_oh/)
#   marlin  -> dipole matrices
#   osprey  -> absorption spectra, circular and linear polarisations
#   absorption_table -> out/ni2_oh/absorption.dat (named columns, isotropic, XMCD)
#   pelican -> resonant fluorescence map at the L3 edge      (out/ni2_oh/rixs/)
# then draws out/ni2_oh/absorption.png and the maps out/ni2_oh/rixs_map*.png.
# Programs' messages go to the logs; the short summary to the terminal. Last,
# osprey's toy example (examples/small) goes to out/osprey_small.dat.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
ROOT="$(pwd)"
out=out/ni2_oh
rm -rf "$out"
mkdir -p out
build/bin/heron examples/ni2_oh.toml "$out" > out/ni2_oh.log
XMULTIPLET_BIN="$ROOT/build/bin" bash "$out/run.sh" > "$out/run.log"
gnuplot -e "infile='$out/absorption.dat'; outfile='$out/absorption.png'" scripts/plot_absorption.gp
bash scripts/plot_rixs_map.sh "$out/rixs_map"
echo "Ni2+ L2,3: $out/absorption.dat and .png; maps $out/rixs_map_<channel>.dat and .png, channels" \
  "plus_xy plus_z minus_xy minus_z sum (logs: out/ni2_oh.log, $out/run.log)"

# osprey's toy L edge: D+ Dz D-, two ingredients (ground file, weight) and their excited
# partners, dene temp e1 e2 np, broadening table, two unused items, result file.
cd examples/small
"$ROOT/build/bin/osprey" dipoliPlus.dat dipoliZ.dat dipoliMinus.dat 2 \
  base_atomico.mtx 1.0 base_campo.mtx 1.0 exci_atomico.mtx exci_campo.mtx \
  0.05 0.001 14.5 15.2 701 allargamenti.txt - - "$ROOT/out/osprey_small.dat" \
  > "$ROOT/out/osprey_small.log"
echo "toy example: out/osprey_small.dat (progress messages in out/osprey_small.log)"
