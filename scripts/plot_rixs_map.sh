#!/usr/bin/env bash
# Draws the resonant inelastic scattering maps that rixs_maps wrote (run.sh calls
# it): one PNG per map file PREFIX_<channel>.dat, each drawn as it was computed
# (one pixel per incoming energy and energy loss, no interpolation) in a
# perceptually uniform palette (viridis) over the range of its data, with the
# title and the channel from the file's first two lines.
#   scripts/plot_rixs_map.sh PREFIX
# writes PREFIX_plus_xy.png, PREFIX_plus_z.png, PREFIX_minus_xy.png,
# PREFIX_minus_z.png and PREFIX_sum.png.
set -euo pipefail
prefix="$1"
for c in plus_xy plus_z minus_xy minus_z sum; do
  map="${prefix}_$c.dat"
  if [ ! -f "$map" ]; then
    echo "plot_rixs_map.sh: no map $map" >&2
    exit 1
  fi
  title="$(sed -n '1s/^# //p' "$map" | tr -d "'")"
  channel="$(sed -n '2s/^# //p' "$map" | tr -d "'")"
  gnuplot <<GP
set terminal pngcairo size 1000,800 noenhanced font ',12'
set output '${prefix}_$c.png'
set title "$title\n$channel"
set xlabel 'incoming photon energy (eV)'
set ylabel 'energy loss (eV)'
set cblabel 'intensity (arb. units)'
set datafile columnheaders
set autoscale xfix
set autoscale yfix
set autoscale cbfix
# viridis
set palette defined (0 '#440154', 1 '#482878', 2 '#3e4989', 3 '#31688e', 4 '#26828e', 5 '#1f9e89', \
                     6 '#35b779', 7 '#6ece58', 8 '#b5de2b', 9 '#fde725')
plot '$map' using 1:2:3 with image notitle
GP
done
