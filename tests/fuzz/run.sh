#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them for a given
# number of seconds:  tests/fuzz/run.sh document|html|pubmed|cite_entry|citations SECONDS [libFuzzer options]
# The working corpus grows under the build folder, seeded from
# tests/fuzz/corpus/TARGET; crash inputs land in BUILD/artifacts/TARGET/.
# Keep each one as a regression case under tests/fuzz/regressions/TARGET/.
# FEEDBIB_FUZZ_BUILD names the build folder (default: build-fuzz).
# cite_entry runs btparse in process, and btparse loses a few bytes per
# field it reads: its memory grows by about 1.5 KiB per input, so run it in
# sessions of 10 minutes or less (the corpus carries over).
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 document|html|pubmed|cite_entry|citations SECONDS [libFuzzer options]" >&2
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
  *) echo "unknown target: $target" >&2; exit 2 ;;
esac

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFEEDBIB_FUZZ=ON -DFEEDBIB_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target "feedbib_fuzz_$target" >/dev/null

corpus="$build/corpus/$target"
artifacts="$build/artifacts/$target"
mkdir -p "$corpus" "$artifacts"
exec "$build/tests/fuzz/feedbib_fuzz_$target" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -dict="$root/tests/fuzz/dict/$dict" -artifact_prefix="$artifacts/" \
  "$@" "$corpus" "$root/tests/fuzz/corpus/$target"
