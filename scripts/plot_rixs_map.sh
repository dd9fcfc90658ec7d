#!/usr/bin/env bash
# Resonant inelastic scattering maps from pelican's files in one folder: one map
# per polarisation channel, and one of their sum, each drawn as it was computed
# (one pixel per incoming energy and energy loss, no interpolation), in a
# perceptually uniform palette (viridis) over the range of its data.
#   scripts/plot_rixs_map.sh RIXS_DIR PREFIX [TITLE] [SHIFT_EV]
# writes PREFIX.png (the four channels summed) and PREFIX_<channel>.png, with
#   channel   absorbed light   emitted light
#   plus_xy   D+               in the xy plane, (D+ + D-)/sqrt(2)
#   plus_z    D+               Dz
#   minus_xy  D-               in the xy plane
#   minus_z   D-               Dz
# Energies: pelican's file unit times 27.2 (eV), the incoming ones plus SHIFT_EV
# (the [spectrum] shift of the ion description); loss = incoming - emitted.
set -euo pipefail
dir="$1"
prefix="$2"
title="${3:-fluorescence map}"
shift_ev="${4:-0}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
energies="$(ls "$dir" | sed -n 's/^fluorescence_0_0_//p' | sort -g)"
if [ -z "$energies" ]; then
  echo "plot_rixs_map.sh: no fluorescence files in $dir" >&2
  exit 1
fi
channel_files() {  # name -> "a_b"
  case "$1" in plus_xy) echo 0_0 ;; plus_z) echo 0_1 ;; minus_xy) echo 2_0 ;; minus_z) echo 2_1 ;; esac
}
channel_text() {
  case "$1" in
    plus_xy) echo "absorbed D+, emitted in the xy plane" ;;
    plus_z) echo "absorbed D+, emitted Dz" ;;
    minus_xy) echo "absorbed D-, emitted in the xy plane" ;;
    minus_z) echo "absorbed D-, emitted Dz" ;;
    sum) echo "sum of the four polarisation channels" ;;
  esac
}
# One table per map: incoming (eV), loss (eV), intensity; a blank line between
# incoming energies.
for e in $energies; do
  paste "$dir/fluorescence_0_0_$e" "$dir/fluorescence_0_1_$e" "$dir/fluorescence_2_0_$e" "$dir/fluorescence_2_1_$e" |
    awk -v ein="$e" -v s="$shift_ev" -v w="$work" '{
      x = ein * 27.2 + s; y = -$1 * 27.2
      printf "%.6f %.6f %.8e\n", x, y, $2 >> (w "/plus_xy")
      printf "%.6f %.6f %.8e\n", x, y, $4 >> (w "/plus_z")
      printf "%.6f %.6f %.8e\n", x, y, $6 >> (w "/minus_xy")
      printf "%.6f %.6f %.8e\n", x, y, $8 >> (w "/minus_z")
      printf "%.6f %.6f %.8e\n", x, y, $2 + $4 + $6 + $8 >> (w "/sum") }'
  for c in plus_xy plus_z minus_xy minus_z sum; do echo >> "$work/$c"; done
done
for c in sum plus_xy plus_z minus_xy minus_z; do
  png="${prefix}_$c.png"
  [ "$c" = sum ] && png="$prefix.png"
  gnuplot <<GP
set terminal pngcairo size 1000,800 noenhanced font ',12'
set output '$png'
set title "$title\n$(channel_text "$c")"
set xlabel 'incoming photon energy (eV)'
set ylabel 'energy loss (eV)'
set cblabel 'intensity (arb. units)'
set autoscale xfix
set autoscale yfix
set autoscale cbfix
# viridis
set palette defined (0 '#440154', 1 '#482878', 2 '#3e4989', 3 '#31688e', 4 '#26828e', 5 '#1f9e89', \
                     6 '#35b779', 7 '#6ece58', 8 '#b5de2b', 9 '#fde725')
plot '$work/$c' using 1:2:3 with image notitle
GP
done
