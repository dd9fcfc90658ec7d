#!/usr/bin/env bash
# Builds the libFuzzer harnesses of the readers (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each on its seed corpus
# (fuzz/corpus/<name>/, read only; what a run adds goes to build-fuzz/corpus/).
# A finding (a crash, a sanitizer report, a broken property, a leak, a slow or
# memory-hungry input) ends the script with status 1 after the other harnesses
# ran; its input is kept in build-fuzz/findings/<name>/.
#   scripts/fuzz.sh                     every harness for 60 s
#   scripts/fuzz.sh --time 600          every harness for 10 minutes
#   scripts/fuzz.sh --runs 1000000      every harness for 10^6 executions
#   scripts/fuzz.sh --time 30 matrix_market configuration   the harnesses named
set -euo pipefail
cd "$(dirname "$0")/.."
limit="-max_total_time=60"
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) limit="-max_total_time=$2"; shift 2 ;;
    --runs) limit="-runs=$2"; shift 2 ;;
    *) names+=("$1"); shift ;;
  esac
done
[ ${#names[@]} -gt 0 ] || names=(matrix_market broadening_table configuration ion_description command_lines osprey_result pelican_files)

bash scripts/setup.sh
# -O1 and line tables only: the heavy numerical sources build faster,
# and findings still name their lines.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DXMULTIPLET_FUZZ=ON >/dev/null
targets=()
for n in "${names[@]}"; do targets+=("fuzz_$n"); done
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export OMP_NUM_THREADS="${OMP_NUM_THREADS:-2}" OMP_WAIT_POLICY=passive
# Files the harnesses write per input go to memory when it can hold them.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
failed=()
for n in "${names[@]}"; do
  mkdir -p "build-fuzz/corpus/$n" "build-fuzz/findings/$n"
  echo "== fuzz_$n ($limit)"
  if ! "build-fuzz/fuzz/fuzz_$n" "$limit" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
      -artifact_prefix="build-fuzz/findings/$n/" -print_final_stats=1 \
      "build-fuzz/corpus/$n" "fuzz/corpus/$n" >"build-fuzz/fuzz_$n.log" 2>&1; then
    failed+=("$n")
    tail -n 40 "build-fuzz/fuzz_$n.log"
  fi
  grep -E "^stat::number_of_executed_units|^Done [0-9]+ runs" "build-fuzz/fuzz_$n.log" | tail -n 1 || true
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in build-fuzz/findings/)"
  exit 1
fi
echo "fuzzing: ${#names[@]} harnesses, no finding"
