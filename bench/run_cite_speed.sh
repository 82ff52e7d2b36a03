#!/usr/bin/env bash
# Times citation mode beside its yardsticks on the generated feeds of the
# speed table, and prints it as Markdown: RSS 2.0 with 1 KB HTML
# descriptions (10,000 items) and without descriptions (20,000 items)
# beside the default mode on the same feed, and a large science
# publisher's RSS 1.0 shape (10,000 items) beside `xmllint --stream
# --noout` and beside bench/python_baseline.py. Each pair of commands is
# run in turn, RUNS times, and the ratio is taken pair by pair, so that a
# change in the machine's load meets both alike; the table gives the median
# of the wall times and of the ratios, and the ratio of processor time
# (user and system) too, since citation mode works on the items on a
# second processor where it has one.
#
# Usage: bench/run_cite_speed.sh [BEFORE]
# With BEFORE (another feedbib binary), every row is also measured for it.
# Environment: RUNS (default 5), PYTHON_RUNS (default 3), OUTPUT ("null",
# the default: every command writes to /dev/null; "file": to a file in
# BENCH_DATA, as `> refs.bib` would), PIN (processors
# for taskset, e.g. "0,1"; default none), BENCH_DATA (where the feeds are
# written; default a folder under TMPDIR, kept between runs), FEEDBIB
# (the binary to time; default a Release build in build-bench).
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

runs=${RUNS:-5}
python_runs=${PYTHON_RUNS:-3}
data=${BENCH_DATA:-${TMPDIR:-/tmp}/feedbib-bench}
before=${1:-}
mkdir -p "$data"

if [ -z "${FEEDBIB:-}" ]; then
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DFEEDBIB_TESTS=OFF -DFEEDBIB_BENCH=ON >&2
  cmake --build build-bench >&2
fi
feedbib=${FEEDBIB:-build-bench/feedbib}
generate=build-bench/bench/feedbib_generate_feed
[ -x "$generate" ] || cmake --build build-bench --target feedbib_generate_feed >&2

sink=/dev/null
[ "${OUTPUT:-null}" = file ] && sink="$data/cite-speed-output"
pin=()
[ -n "${PIN:-}" ] && pin=(taskset -c "$PIN")

with="$data/cite-speed-10000.xml"
without="$data/cite-speed-20000-nodesc.xml"
rss1="$data/cite-speed-10000-rss1.xml"
[ -s "$with" ] || "$generate" 10000 > "$with"
[ -s "$without" ] || "$generate" 20000 --no-descriptions > "$without"
[ -s "$rss1" ] || "$generate" 10000 --rss1 > "$rss1"

# One run: "WALL CPU" in seconds, the wall time read off the clock in
# nanoseconds, the processor time as time(1) gives it (in hundredths); the
# output is discarded, a failed run stops the script.
one_run() {
  local out="$data/cite-speed-time.out" start end
  start=$(date +%s%N)
  /usr/bin/time -f '%U %S' -o "$out" "${pin[@]}" "$@" > "$sink" 2> /dev/null || { echo "failed: $*" >&2; exit 1; }
  end=$(date +%s%N)
  awk -v ns=$(( end - start )) '{ printf "%.4f %.3f\n", ns / 1e9, $1 + $2 }' "$out"
}

# N pairs of runs of A and B in turn; prints "A_WALL B_WALL WALL_RATIO
# CPU_RATIO", each the median over the pairs. A's command comes first, then
# "--", then B's.
paired() {
  local n=$1
  shift
  local a=() b=()
  while [ "$1" != -- ]; do a+=("$1"); shift; done
  shift
  b=("$@")
  local rows=()
  for _ in $(seq "$n"); do
    local ta tb
    ta=$(one_run "${a[@]}")
    tb=$(one_run "${b[@]}")
    rows+=("$ta $tb")
  done
  printf '%s\n' "${rows[@]}" | awk '
    function median(v, n,   i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    { n++; aw[n] = $1; bw[n] = $3; wr[n] = $1 / $3; cr[n] = ($4 > 0 ? $2 / $4 : 0) }
    END { printf "%.3f %.3f %.4f %.4f\n", median(aw, n), median(bw, n), median(wr, n), median(cr, n) }'
}

# One cell pair for a binary: "A s / B s | wall ratio (cpu ratio)".
cells() {
  local n=$1 binary=$2 feed=$3 against=$4 result
  shift 4
  case "$against" in
    default) result=$(paired "$n" "$binary" --cite "$feed" -- "$binary" "$feed") ;;
    xmllint) result=$(paired "$n" "$binary" --cite "$feed" -- xmllint --stream --noout "$feed") ;;
    python) result=$(paired "$n" "$binary" --cite "$feed" -- bench/python_baseline.py "$feed") ;;
  esac
  read -r aw bw wr cr <<< "$result"
  if [ "$against" = python ]; then
    awk -v aw="$aw" -v bw="$bw" -v wr="$wr" -v cr="$cr" \
      'BEGIN { printf "%s / %s | %.1f× faster (%.1f×)", aw, bw, 1 / wr, (cr > 0 ? 1 / cr : 0) }'
  else
    awk -v aw="$aw" -v bw="$bw" -v wr="$wr" -v cr="$cr" 'BEGIN { printf "%s / %s | %.2f× (%.2f×)", aw, bw, wr, cr }'
  fi
}

row() {
  local label=$1 against_label=$2 feed=$3 against=$4 goal=$5 n=$runs
  [ "$against" = python ] && n=$python_runs
  local line="| $label | $against_label |"
  [ -n "$before" ] && line="$line $(cells "$n" "$before" "$feed" "$against") |"
  line="$line $(cells "$n" "$feedbib" "$feed" "$against") | $goal |"
  echo "$line"
}

echo "## Citation mode beside its yardsticks"
echo
echo "Machine: $(nproc) processors, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)${PIN:+, pinned to $PIN}; each cell: the median of the pairs' wall seconds (--cite / the yardstick), the median of the pairs' wall ratios, and in parentheses that of their processor-time ratios. Pairs: $runs ($python_runs beside Python). Output to ${sink/#$data/BENCH_DATA}."
echo
if [ -n "$before" ]; then
  echo "| feed | held against | before: s | before: ratio | after: s | after: ratio | goal |"
  echo "|---|---|---:|---:|---:|---:|---:|"
else
  echo "| feed | held against | s | ratio | goal |"
  echo "|---|---|---:|---:|---:|"
fi
row "RSS 2.0, 1 KB HTML descriptions, 10,000 items" "the default mode" "$with" default "≤ 1.5×"
row "RSS 2.0, no descriptions, 20,000 items" "the default mode" "$without" default "≤ 1.5×"
row "RSS 1.0, science publisher's shape, 10,000 items" "\`xmllint --stream --noout\`" "$rss1" xmllint "≤ 10×"
row "the same" "\`bench/python_baseline.py\`" "$rss1" python "≥ 8× faster"
