#!/usr/bin/env bash
# The Gd3+ M4,5 example (examples/gd3_m45.toml) from the ion description to the
# absorption spectrum (heron, marlin, osprey: the 1500-point spectrum of run.sh),
# and pelican maps of 1, 10 and 100 incoming energies on its files (run.sh's
# command line with another number of incoming energies): wall time, CPU time
# and peak memory of each step, the chain's median over the repetitions; then
# the intermediate part of those maps alone (xmultiplet_bench --map-line).
#
#   bash bench/gd3_chain.sh BINDIR [REPEATS]     (REPEATS of the chain, default 3)
#
# Everything runs in a temporary folder, removed at the end. The load average is
# printed first: on a shared machine the wall times follow it.
set -euo pipefail
bin="$(cd "$1" && pwd)"
repeats="${2:-3}"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/gd3-chain-XXXXXX")"
trap 'rm -rf "$work"' EXIT
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

# Runs "$@" in the current folder; prints "<label> <wall s> <cpu s> <peak MB>"
timed() {
  local label="$1"; shift
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" > "$work/log" 2>&1
  read -r wall user sys peak < "$work/time"
  awk -v l="$label" -v w="$wall" -v u="$user" -v s="$sys" -v p="$peak" \
    'BEGIN { printf "%-30s %7.2f s wall %7.2f s cpu %6.0f MB\n", l, w, u + s, p / 1024 }'
}

out="$work/gd3"
chains=()
for r in $(seq "$repeats"); do
  rm -rf "$out"
  start=$(date +%s.%N)
  (cd "$work" && timed heron "$bin/heron" "$root/examples/gd3_m45.toml" "$out")
  BIN="$bin"
  eval "marlin=($(grep '^"\$BIN/marlin"' "$out/run.sh"))"
  eval "osprey=($(grep '^"\$BIN/osprey"' "$out/run.sh"))"
  (cd "$out" && timed marlin "${marlin[@]}")
  (cd "$out" && timed osprey "${osprey[@]}")
  chains+=("$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')")
done
printf "chain heron + marlin + osprey: %s s (median of %s: %s)\n" \
  "$(printf "%s\n" "${chains[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')" "$repeats" "${chains[*]}"

eval "pelican=($(grep '^"\$BIN/pelican"' "$out/run.sh"))"
nh="${pelican[7]}"
npiItem=$((12 + 4 * nh))  # word 0 is the program; item 12 + 4 nh is npi
for npi in 1 10 100; do
  pelican[$npiItem]="$npi"
  mkdir -p "$out/rixs_$npi"
  (cd "$out/rixs_$npi" && timed "pelican, $npi incoming energies" "${pelican[@]}")
done
printf "%s\n" "${pelican[@]}" > "$out/pelican_line.txt"
(cd "$out/rixs_1" && "$bin/xmultiplet_bench" --map-line "$out/pelican_line.txt" --json "$work/map.json" |
  grep -E "map|energies")
