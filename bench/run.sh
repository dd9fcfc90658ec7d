#!/usr/bin/env bash
# Builds the suite in Release (build/) and runs the benchmark at full size from
# the current directory, which receives bench-results.json. Extra arguments go
# to the benchmark, e.g. `bash bench/run.sh --size small` for a quick run.
set -euo pipefail
here="$(pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j2 --target xmultiplet_bench osprey pelican
cd "$here"
exec "$root/build/bin/xmultiplet_bench" "$@"
