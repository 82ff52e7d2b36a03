#!/usr/bin/env bash
# Times feedbib beside one streaming parse of the same bytes
# (`xmllint --stream --noout`) on generated feeds of several sizes, with
# and without descriptions and with --pubmed, and prints a Markdown table:
# median wall time of several runs, the ratio to xmllint, time per item,
# MB/s, and peak resident memory for a local file and for standard input.
# Then runs the micro-benchmarks.
#
# Environment: SIZES (default "1000 10000 100000 1000000"), VARIANTS
# (default "without with": feeds without and with descriptions), RUNS
# (default 5), BENCH_DATA (where the feeds are written; default a folder
# under TMPDIR, kept between runs).
set -euo pipefail
cd "$(dirname "$0")/.."

sizes=${SIZES:-"1000 10000 100000 1000000"}
variants=${VARIANTS:-"without with"}
runs=${RUNS:-5}
data=${BENCH_DATA:-${TMPDIR:-/tmp}/feedbib-bench}
mkdir -p "$data"

scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DFEEDBIB_TESTS=OFF -DFEEDBIB_BENCH=ON >&2
cmake --build build-bench >&2
feedbib=build-bench/feedbib
generate=build-bench/bench/feedbib_generate_feed

# Median wall time in seconds of RUNS runs of a command, output discarded;
# a run that fails stops the script.
median_time() {
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null || { echo "failed: $*" >&2; exit 1; }
    end=$(date +%s%N)
    times+=($(( end - start )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.3f", t[int((NR + 1) / 2)] / 1e9 }'
}

# Peak resident memory in MiB of one run; a run that fails stops the
# script.
peak_mib() {
  /usr/bin/time -f '%M' -o "$data/time.out" "$@" > /dev/null || { echo "failed: $*" >&2; exit 1; }
  tail -n 1 "$data/time.out" | awk '{ printf "%.1f", $1 / 1024 }'
}

# The feeds are also served over HTTP from 127.0.0.1, when python3 is
# there to serve them.
port=""
if command -v python3 > /dev/null; then
  python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$data" > "$data/server.log" 2>&1 &
  server=$!
  trap 'kill $server 2> /dev/null' EXIT
  for _ in $(seq 50); do
    port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$data/server.log" | head -n 1)
    [ -n "$port" ] && break
    sleep 0.1
  done
fi

echo "## feedbib beside xmllint --stream --noout"
echo
echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo); $(xmllint --version 2>&1 | head -1); median of $runs runs."
echo
echo "| items | descriptions | MB | xmllint s | feedbib s | ratio | µs/item | MB/s | --pubmed s | RSS file MiB | RSS stdin MiB | RSS http MiB | RSS xmllint MiB |"
echo "|---:|:---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for variant in $variants; do
  for n in $sizes; do
    feed="$data/feed-$n-$variant.xml"
    if [ ! -s "$feed" ]; then
      if [ "$variant" = without ]; then "$generate" "$n" --no-descriptions > "$feed"; else "$generate" "$n" > "$feed"; fi
    fi
    bytes=$(stat -c %s "$feed")
    t_xmllint=$(median_time xmllint --stream --noout "$feed")
    t_feedbib=$(median_time "$feedbib" "$feed")
    t_pubmed=$(median_time "$feedbib" --pubmed "$feed")
    rss_file=$(peak_mib "$feedbib" "$feed")
    rss_stdin=$(peak_mib sh -c "exec \"$feedbib\" - < \"$feed\"")
    rss_http=-
    [ -n "$port" ] && rss_http=$(peak_mib "$feedbib" "http://127.0.0.1:$port/$(basename "$feed")")
    rss_xmllint=$(peak_mib xmllint --stream --noout "$feed")
    awk -v n="$n" -v v="$variant" -v b="$bytes" -v tx="$t_xmllint" -v tf="$t_feedbib" -v tp="$t_pubmed" \
        -v rf="$rss_file" -v rs="$rss_stdin" -v rh="$rss_http" -v rx="$rss_xmllint" 'BEGIN {
      printf "| %d | %s | %.1f | %.3f | %.3f | %.2f | %.2f | %.1f | %.3f | %s | %s | %s | %s |\n",
             n, v, b / 1e6, tx, tf, tf / tx, tf / n * 1e6, b / 1e6 / tf, tp, rf, rs, rh, rx }'
  done
done
echo
echo "## Micro-benchmarks"
echo
build-bench/bench/feedbib_bench --benchmark_min_time=0.2 2>/dev/null
echo
build-bench/bench/feedbib_bench_html --benchmark_min_time=0.5 2>/dev/null
