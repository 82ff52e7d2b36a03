#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them for a given
# number of seconds:  tests/fuzz/run.sh [--slow] document|html|pubmed|cite_entry|citations|registry_record|formats|command_line|known_bib|round_trip SECONDS [libFuzzer options]
# The working corpus grows under the build folder, seeded from
# tests/fuzz/corpus/TARGET; crash inputs land in BUILD/artifacts/TARGET/.
# Keep each one as a regression case under tests/fuzz/regressions/TARGET/.
# FEEDBIB_FUZZ_BUILD names the build folder (default: build-fuzz).
# cite_entry runs btparse in process, and btparse loses a few bytes per
# field it reads: its memory grows by about 1.5 KiB per input, so run it in
# sessions of 10 minutes or less (the corpus carries over); so does
# formats, which reads its biblatex entries the same way.
#
# With --slow, the run looks for inputs that take far longer than their
# size calls for: inputs may grow to FEEDBIB_SLOW_MAX_LEN bytes (default
# 1 MiB) from the first run on, every input that takes longer than
# FEEDBIB_SLOW_SECONDS (default 1) is reported and saved as
# BUILD/artifacts-slow/TARGET/slow-unit-*, and one that takes longer than
# FEEDBIB_SLOW_TIMEOUT seconds (default 10) ends the run as a finding
# (timeout-*). The targets themselves count an input that takes longer
# than FEEDBIB_FUZZ_SLOW_NS_PER_BYTE nanoseconds a byte (by default ten
# times what ordinary input takes in the sanitised build, which slows some
# paths far more than others: 2000 for a feed, 9000 for description
# markup, read three times by its target) plus
# FEEDBIB_FUZZ_SLOW_FLOOR_MS (default 500 here) as a finding, saved as crash-*
# with its time: the inputs that grow in cost faster than in size, long
# before they reach a second. Its corpus is kept apart, under
# BUILD/corpus-slow/TARGET.
# A long search, e.g. half an hour per target:
#   tests/fuzz/run.sh --slow document 1800 & tests/fuzz/run.sh --slow html 1800
# then look at the "Slowest unit" line and at the saved slow units.
set -euo pipefail
slow=0
if [ "${1:-}" = --slow ]; then
  slow=1
  shift
fi
if [ $# -lt 2 ]; then
  echo "usage: $0 [--slow] document|html|pubmed|cite_entry|citations|registry_record|formats|command_line|known_bib|round_trip SECONDS [libFuzzer options]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${FEEDBIB_FUZZ_BUILD:-$root/build-fuzz}"
case "$target" in
  document) dict=rss.dict ;;
  html) dict=html.dict ;;
  pubmed) dict=pubmed.dict ;;
  cite_entry) dict=cite.dict ;;
  citations) dict=citations.dict ;;
  registry_record) dict=registry.dict ;;
  formats) dict=cite.dict ;;
  command_line) dict=command_line.dict ;;
  round_trip) dict=round_trip.dict ;;
  known_bib) dict=bibtex.dict ;;
  *) echo "unknown target: $target" >&2; exit 2 ;;
esac

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFEEDBIB_FUZZ=ON -DFEEDBIB_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target "feedbib_fuzz_$target" >/dev/null

corpus="$build/corpus/$target"
artifacts="$build/artifacts/$target"
options=(-timeout=10)
if [ $slow -eq 1 ]; then
  corpus="$build/corpus-slow/$target"
  artifacts="$build/artifacts-slow/$target"
  options=(-timeout="${FEEDBIB_SLOW_TIMEOUT:-10}" -report_slow_units="${FEEDBIB_SLOW_SECONDS:-1}"
           -max_len="${FEEDBIB_SLOW_MAX_LEN:-1048576}" -len_control=0)
  default_budget=2000
  [ "$target" = html ] && default_budget=9000
  export FEEDBIB_FUZZ_SLOW_NS_PER_BYTE="${FEEDBIB_FUZZ_SLOW_NS_PER_BYTE:-$default_budget}"
  export FEEDBIB_FUZZ_SLOW_FLOOR_MS="${FEEDBIB_FUZZ_SLOW_FLOOR_MS:-500}"
fi
mkdir -p "$corpus" "$artifacts"
exec "$build/tests/fuzz/feedbib_fuzz_$target" \
  -max_total_time="$seconds" "${options[@]}" -rss_limit_mb=2048 -print_final_stats=1 \
  -dict="$root/tests/fuzz/dict/$dict" -artifact_prefix="$artifacts/" \
  "$@" "$corpus" "$root/tests/fuzz/corpus/$target"
