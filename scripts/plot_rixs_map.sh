#!/usr/bin/env bash
# Fluorescence (resonant inelastic scattering) map from pelican's files in one
# directory: for every incoming energy the four polarisation pairs are summed
# (fluorescence_0_0, _0_1, _2_0, _2_1), energies converted from the file unit to
# eV by 27.2, and the map of intensity over incoming energy and energy loss
# (incoming minus emitted) drawn to a PNG.
#   scripts/plot_rixs_map.sh RIXS_DIR OUTPUT.png [TITLE]
set -euo pipefail
dir="$1"
png="$2"
title="${3:-fluorescence map}"
table="$(mktemp)"
trap 'rm -f "$table"' EXIT
energies="$(ls "$dir" | sed -n 's/^fluorescence_0_0_//p' | sort -g)"
if [ -z "$energies" ]; then
  echo "plot_rixs_map.sh: no fluorescence files in $dir" >&2
  exit 1
fi
for e in $energies; do
  paste "$dir/fluorescence_0_0_$e" "$dir/fluorescence_0_1_$e" "$dir/fluorescence_2_0_$e" "$dir/fluorescence_2_1_$e" |
    awk -v ein="$e" '{ printf "%.6f %.6f %.8e\n", ein * 27.2, -$1 * 27.2, $2 + $4 + $6 + $8 }'
  echo
done > "$table"
gnuplot <<GP
set terminal pngcairo size 1000,800 enhanced font ',12'
set output '$png'
set title '$title'
set xlabel 'incoming photon energy (eV)'
set ylabel 'energy loss (eV)'
set cblabel 'intensity (arb. units)'
set view map
set autoscale xfix
set autoscale yfix
set pm3d map interpolate 1,1
set palette rgbformulae 33,13,10
splot '$table' using 1:2:3 with pm3d notitle
GP
