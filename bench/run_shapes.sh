#!/usr/bin/env bash
# Times feedbib on documents of shapes that make a parser work harder than
# their size suggests (bench/generate_shape.cpp lists them), each at two
# sizes, beside an ordinary generated feed of the same size, and prints a
# Markdown table: the median wall time of RUNS runs and the ratio to the
# ordinary feed. feedbib must stay within 5 times the ordinary feed on
# every shape; the last column says whether it does. A run that takes
# longer than CAP seconds is stopped and shown as ">CAP".
#
# Environment: SIZES (default "1000000 4000000" bytes), RUNS (default 3),
# CAP (default 120), SHAPES (default all), BENCH_DATA (where the documents
# are written and kept between runs; default a new temporary folder),
# FEEDBIB (the binary to time; default a Release build in build-bench).
set -euo pipefail
cd "$(dirname "$0")/.."

sizes=${SIZES:-"1000000 4000000"}
runs=${RUNS:-3}
cap=${CAP:-120}
data=${BENCH_DATA:-$(mktemp -d)}
mkdir -p "$data"

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DFEEDBIB_TESTS=OFF -DFEEDBIB_BENCH=ON >&2
cmake --build build-bench >&2
feedbib=${FEEDBIB:-build-bench/feedbib}
generate=build-bench/bench/feedbib_generate_feed
shape=build-bench/bench/feedbib_generate_shape
shapes=${SHAPES:-$("$shape" list | cut -f1)}

# Median wall time in seconds of RUNS runs, or ">CAP" when a run is cut
# off; the exit status of feedbib does not matter (refusals are fine).
median_time() {
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    if ! timeout "$cap" "$@" > /dev/null 2>&1; then
      [ $? -eq 124 ] && { echo ">$cap"; return; }
    fi
    end=$(date +%s%N)
    times+=($(( end - start )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.3f", t[int((NR + 1) / 2)] / 1e9 }'
}

# The outcome of one run: "entries", or the message of the refusal.
outcome() {
  local out
  out=$(timeout "$cap" "$@" 2>&1 | head -c 100000 || true)
  case "$out" in
    *"NSXMLDocument returned error"*) printf '%s' "$out" | sed -n 's/.*NSXMLDocument returned error \([^}]*\).*/\1/p' | head -n 1 | cut -c1-70 ;;
    "") echo "cut off" ;;
    *) echo "entries" ;;
  esac
}

echo "## feedbib on hostile shapes beside an ordinary feed of the same size"
echo
echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo); median of $runs runs."
echo
echo "| shape | MB | ordinary s | shape s | ratio | within 5x | outcome |"
echo "|:---|---:|---:|---:|---:|:---|:---|"
per_item=$("$generate" 1000 | wc -c)
for size in $sizes; do
  ordinary="$data/ordinary-$size.xml"
  [ -s "$ordinary" ] || "$generate" $(( size * 1000 / per_item + 1 )) > "$ordinary"
  t_ordinary=$(median_time "$feedbib" "$ordinary")
  for s in $shapes; do
    doc="$data/$s-$size.xml"
    [ -s "$doc" ] || "$shape" "$s" "$size" > "$doc"
    bytes=$(stat -c %s "$doc")
    # The ordinary feed of this document's own size.
    t_base=$(awk -v t="$t_ordinary" -v b="$bytes" -v s="$(stat -c %s "$ordinary")" 'BEGIN { printf "%.3f", t * b / s }')
    t_shape=$(median_time "$feedbib" "$doc")
    result=$(outcome "$feedbib" "$doc")
    awk -v s="$s" -v b="$bytes" -v to="$t_base" -v ts="$t_shape" -v r="$result" 'BEGIN {
      if (substr(ts, 1, 1) == ">") { ratio = ">" sprintf("%.0f", substr(ts, 2) / to); ok = "no" }
      else { q = ts / to; ratio = sprintf("%.2f", q); ok = q <= 5 ? "yes" : "no" }
      printf "| %s | %.1f | %.3f | %s | %s | %s | %s |\n", s, b / 1e6, to, ts, ratio, ok, r }'
  done
done
