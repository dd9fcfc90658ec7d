#!/usr/bin/env bash
# Builds the suite in Release (build/) and runs the benchmark at full size from
# the current directory, which receives bench-results.json. Extra arguments go
# to the benchmark, e.g. `bash bench/run.sh --size small` for a quick run. Then
# the Gd3+ example from the ion to the spectrum, and its maps of 1, 10 and 100
# incoming energies (bench/gd3_chain.sh).
set -euo pipefail
here="$(pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j2 --target xmultiplet_bench heron marlin osprey pelican
cd "$here"
"$root/build/bin/xmultiplet_bench" "$@"
bash "$root/bench/gd3_chain.sh" "$root/build/bin"
