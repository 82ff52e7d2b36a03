#!/usr/bin/env bash
# Times citation mode's enrichment (--enrich) against the stand-in DOI
# registries of the test kit (feedbib_registry_stub, on 127.0.0.1, started
# and stopped here, making up a Crossref record for every DOI), and prints
# a Markdown table:
# - warm: a feed of ITEMS (default 1000) items whose records are all in the
#   cache, --cite --enrich beside plain --cite, both with the same cache
#   folder, and plain --cite --no-cache, median of RUNS (default 11) rounds
#   that run the three in turn, so that the machine's load meets them
#   alike; the registries must be asked nothing;
# - cold: a feed of DOIS (default 240) items of three DOI prefixes, two at
#   Crossref and one at DataCite, no cache, the registries answering after
#   DELAY_MS (default 100) ms with a limit of LIMIT (default 10) requests a
#   second, which they enforce; the requests (at most 12 for 240 DOIs, in
#   batches of 50) and the time (at most 3 s), and the requests that came
#   past the limit (none, for a polite client).
# Environment: ITEMS, DOIS, DELAY_MS, LIMIT, RUNS, BENCH_DATA (where the
# feeds and the cache go; default a folder under TMPDIR).
set -euo pipefail
cd "$(dirname "$0")/.."

items=${ITEMS:-1000}
dois=${DOIS:-240}
delay=${DELAY_MS:-100}
limit=${LIMIT:-10}
runs=${RUNS:-11}
data=${BENCH_DATA:-${TMPDIR:-/tmp}/feedbib-bench-enrich}
mkdir -p "$data"

scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DFEEDBIB_TESTS=OFF -DFEEDBIB_BENCH=ON >&2
cmake --build build-bench >&2
feedbib=build-bench/feedbib
generate=build-bench/bench/feedbib_generate_feed
stub=build-bench/bench/feedbib_registry_stub

stub_pid=""
cleanup() { [ -z "$stub_pid" ] || kill "$stub_pid" 2> /dev/null || true; }
trap cleanup EXIT

# Starts the stub with the given options; sets $api.
start_stub() {
  rm -f "$data/port" "$data/stub.out"
  "$stub" --port-file "$data/port" --make-records "$@" > "$data/stub.out" &
  stub_pid=$!
  for _ in $(seq 200); do [ -s "$data/port" ] && break; sleep 0.05; done
  [ -s "$data/port" ] || { echo "the registry stub did not start" >&2; exit 1; }
  api="http://127.0.0.1:$(cat "$data/port")"
}
# Stops it; what it said is in $data/stub.out.
stop_stub() {
  kill "$stub_pid"
  wait "$stub_pid" || true
  stub_pid=""
}
# What the stopped stub counted: "requests" or "breaches".
stub_count() { sed -n "s/^$1 //p" "$data/stub.out"; }

# Wall time in nanoseconds of one run of a command, output discarded.
time_once() {
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(( end - start ))
}
# The median of the times given, in seconds.
median_of() { printf '%s\n' "$@" | sort -n | awk '{ t[NR] = $1 } END { printf "%.3f", t[int((NR + 1) / 2)] / 1e9 }'; }

"$generate" "$items" --rss1 > "$data/warm.xml"
"$generate" "$dois" --rss1 --seed 7 --prefixes 10.5555,10.6666,10.5061 > "$data/cold.xml"

# Warm: fill the cache, then time both with it.
rm -rf "$data/cache"
start_stub
"$feedbib" --cite --enrich --cache "$data/cache" --crossref-api "$api/crossref" --datacite-api "$api/datacite" \
  "$data/warm.xml" > "$data/warm-enriched.bib"
stop_stub
asked_before=$(stub_count requests)
start_stub
enriched=("$feedbib" --cite --enrich --cache "$data/cache" --crossref-api "$api/crossref" --datacite-api "$api/datacite" "$data/warm.xml")
"${enriched[@]}" | cmp -s - "$data/warm-enriched.bib" || { echo "a warm run wrote other entries" >&2; exit 1; }
plain=() plain_nocache=() warm=()
for _ in $(seq "$runs"); do
  plain+=("$(time_once "$feedbib" --cite --cache "$data/cache" "$data/warm.xml")")
  plain_nocache+=("$(time_once "$feedbib" --cite --no-cache "$data/warm.xml")")
  warm+=("$(time_once "${enriched[@]}")")
done
t_plain=$(median_of "${plain[@]}")
t_plain_nocache=$(median_of "${plain_nocache[@]}")
t_warm=$(median_of "${warm[@]}")
stop_stub
asked_warm=$(stub_count requests)
completed=$(grep -c '^  volume = ' "$data/warm-enriched.bib" || true)

# Cold: no cache, a slow and limited registry.
start_stub --datacite-prefixes 10.5061 --delay-ms "$delay" --rate-limit "$limit"
start=$(date +%s%N)
"$feedbib" --cite --enrich --no-cache --crossref-api "$api/crossref" --datacite-api "$api/datacite" \
  "$data/cold.xml" > "$data/cold-enriched.bib" 2> "$data/cold.err"
end=$(date +%s%N)
stop_stub
t_cold=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", (e - s) / 1e9 }')
breaches=$(stub_count breaches)
asked_cold=$(stub_count requests)
not_completed=$(sed -n 's/^feedbib: \([0-9]*\) of [0-9]* entr.* not completed.*/\1/p' "$data/cold.err")
completed_cold=$(( dois - ${not_completed:-0} ))
echo "| run | entries | completed | registry requests | time s | beside | ratio | target |"
echo "|:---|---:|---:|---:|---:|:---|---:|:---|"
awk -v i="$items" -v c="$completed" -v a="$asked_warm" -v w="$t_warm" -v p="$t_plain" -v q="$t_plain_nocache" 'BEGIN {
  printf "| warm cache | %d | %d | %d | %.3f | plain --cite %.3f s (--no-cache %.3f s) | %.2f | <= 1.10 |\n", i, c, a, w, p, q, w / p }'
awk -v n="$dois" -v c="$completed_cold" -v a="$asked_cold" -v t="$t_cold" -v b="$breaches" -v d="$delay" -v l="$limit" 'BEGIN {
  printf "| cold, %d ms, %d/s | %d | %d | %d (%d past the limit) | %.3f | one request a DOI: %d | | <= 12 requests, <= 3 s |\n", d, l, n, c, a, b, t, n }'
echo "(filling the warm cache asked $asked_before requests)"
cat "$data/cold.err" >&2
