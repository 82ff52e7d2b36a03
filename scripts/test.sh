#!/usr/bin/env bash
# Installs what is missing, builds feedbib with its tests and runs the
# whole test suite: once in a plain build, whose Debian package is then
# built and checked, once more with AddressSanitizer and
# UndefinedBehaviorSanitizer (halting on the first report), then a short
# run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
ctest --test-dir build --output-on-failure --timeout 300 -j "$(nproc)"
# The Debian package of the plain build, unpacked and checked.
tests/package/check_package.sh build

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFEEDBIB_SANITIZE=ON
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --timeout 300 -j "$(nproc)"

# A short run of every fuzz target from its seed corpus, side by side;
# any finding fails the command. The seed and the number of runs are
# fixed, so that the runs are the same on every machine and a pass here is
# a pass there; FEEDBIB_FUZZ_SECONDS caps the time each may take.
seconds=${FEEDBIB_FUZZ_SECONDS:-60}
targets=(document html pubmed cite_entry citations registry_record formats command_line round_trip known_bib)
declare -A runs=([document]=200000 [html]=10000 [pubmed]=2000000 [cite_entry]=20000 [citations]=5000 [registry_record]=20000 [formats]=10000 [command_line]=500000 [round_trip]=20000 [known_bib]=100000)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFEEDBIB_FUZZ=ON -DFEEDBIB_TESTS=OFF
cmake --build build-fuzz
pids=()
for target in "${targets[@]}"; do
  tests/fuzz/run.sh "$target" "$seconds" -seed=1 -runs="${runs[$target]}" > "build-fuzz/$target.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    status=1
    echo "fuzz target ${targets[$i]} found a problem:" >&2
    tail -n 40 "build-fuzz/${targets[$i]}.log" >&2
  fi
done
if [ $status -eq 0 ]; then
  echo "fuzzing: ${targets[*]} ran their fixed runs without a finding"
fi
exit $status
