#!/usr/bin/env bash
# Installs what is needed, builds, and runs the main job: NiO at the Ni L2,3 edge
# with charge transfer from the oxygen ligands (examples/nio_oh.toml), from the
# ion description to the pictures:
#   heron   -> configurations and Hamiltonian ingredients   (out/nio_oh/)
#   marlin  -> dipole matrices
#   osprey  -> absorption spectra, circular and linear polarisations
#   absorption_table -> out/nio_oh/absorption.dat (named columns, isotropic, XMCD)
#   pelican -> resonant inelastic scattering map at the L3 edge (out/nio_oh/rixs/)
# then draws out/nio_oh/absorption.png and the maps out/nio_oh/rixs_map_*.png.
# The same for the ionic Ni2+ in a crystal field (examples/ni2_oh.toml, out/ni2_oh/).
# Programs' messages go to the logs; the short summary to the terminal. Last,
# osprey's toy example (examples/small) goes to out/osprey_small.dat.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
ROOT="$(pwd)"
mkdir -p out

# run_ion NAME: examples/NAME.toml through every program into out/NAME/.
run_ion() {
  local name="$1" out="out/$1"
  rm -rf "$out"
  build/bin/heron "examples/$name.toml" "$out" > "out/$name.log"
  XMULTIPLET_BIN="$ROOT/build/bin" bash "$out/run.sh" > "$out/run.log"
  gnuplot -e "infile='$out/absorption.dat'; outfile='$out/absorption.png'" scripts/plot_absorption.gp
  bash scripts/plot_rixs_map.sh "$out/rixs_map"
  echo "$name: $out/absorption.dat and .png; maps $out/rixs_map_<channel>.dat and .png, channels" \
    "plus_xy plus_z minus_xy minus_z sum (logs: out/$name.log, $out/run.log)"
}

run_ion nio_oh
run_ion ni2_oh

# osprey's toy L edge: D+ Dz D-, two ingredients (ground file, weight) and their excited
# partners, dene temp e1 e2 np, broadening table, two unused items, result file.
cd examples/small
"$ROOT/build/bin/osprey" dipoliPlus.dat dipoliZ.dat dipoliMinus.dat 2 \
  base_atomico.mtx 1.0 base_campo.mtx 1.0 exci_atomico.mtx exci_campo.mtx \
  0.05 0.001 14.5 15.2 701 allargamenti.txt - - "$ROOT/out/osprey_small.dat" \
  > "$ROOT/out/osprey_small.log"
echo "toy example: out/osprey_small.dat (progress messages in out/osprey_small.log)"
