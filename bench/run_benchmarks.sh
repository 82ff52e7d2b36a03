#!/usr/bin/env bash
# Times feedbib beside one streaming parse of the same bytes
# (`xmllint --stream --noout`) on generated feeds of several sizes, with
# and without descriptions, with --pubmed and with --cite (beside the
# default mode), and prints a Markdown table:
# median wall time of several runs, the ratio to xmllint, time per item,
# MB/s, and peak resident memory for a local file and for standard input.
# Then times runs of many feeds from a local server that delays each answer
# (bench/delay_server.cpp, on 51 loopback addresses, each a host, started
# and stopped here): 1, 8, 20 and 50 feeds at 100 ms and 300 ms, -j 1
# beside the default and -j 50, each against the time of one feed, and
# runs where a third of the feeds, or all of them, share one host; 1000
# feeds on 50 hosts at -j 1000 under ulimit -n 256; and measures the peak
# resident memory of
# large feeds from standard input and over HTTP, one alone and several in
# flight at once. Then runs the micro-benchmarks. With PARTS=formats, times
# citation mode in each output format beside BibTeX, whole runs and the
# writers alone (bench/writers_bench.cpp; with valgrind there, also the
# writers' instruction counts), on feeds without and with descriptions and
# in the RSS 1.0 shape of a large publisher.
#
# Environment: PARTS (default "parse loading micro": which of them to
# run; "formats" is run only when named), SIZES (default "1000 10000 100000 1000000"), VARIANTS (default
# "without with": feeds without and with descriptions), RUNS (default 5),
# LOADING_RUNS (default 3), BENCH_DATA (where the feeds are written;
# default a folder under TMPDIR, kept between runs).
set -euo pipefail
cd "$(dirname "$0")/.."

parts=${PARTS:-"parse loading micro"}
sizes=${SIZES:-"1000 10000 100000 1000000"}
variants=${VARIANTS:-"without with"}
runs=${RUNS:-5}
loading_runs=${LOADING_RUNS:-3}
data=${BENCH_DATA:-${TMPDIR:-/tmp}/feedbib-bench}
mkdir -p "$data"

scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DFEEDBIB_TESTS=OFF -DFEEDBIB_BENCH=ON >&2
cmake --build build-bench >&2
feedbib=build-bench/feedbib
generate=build-bench/bench/feedbib_generate_feed
delay_server=build-bench/bench/feedbib_delay_server

has_part() { [[ " $parts " == *" $1 "* ]]; }
server=""
cleanup() { [ -z "$server" ] || kill "$server" 2> /dev/null || true; }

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

if has_part parse; then
# The feeds are also served over HTTP from 127.0.0.1, when python3 is
# there to serve them.
port=""
if command -v python3 > /dev/null; then
  python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$data" > "$data/server.log" 2>&1 &
  server=$!
  trap cleanup EXIT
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
echo "| items | descriptions | MB | xmllint s | feedbib s | ratio | µs/item | MB/s | --pubmed s | --cite s | --cite / default | RSS file MiB | RSS stdin MiB | RSS http MiB | RSS xmllint MiB |"
echo "|---:|:---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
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
    t_cite=$(median_time "$feedbib" --cite "$feed")
    rss_file=$(peak_mib "$feedbib" "$feed")
    rss_stdin=$(peak_mib sh -c "exec \"$feedbib\" - < \"$feed\"")
    rss_http=-
    [ -n "$port" ] && rss_http=$(peak_mib "$feedbib" "http://127.0.0.1:$port/$(basename "$feed")")
    rss_xmllint=$(peak_mib xmllint --stream --noout "$feed")
    awk -v n="$n" -v v="$variant" -v b="$bytes" -v tx="$t_xmllint" -v tf="$t_feedbib" -v tp="$t_pubmed" -v tc="$t_cite" \
        -v rf="$rss_file" -v rs="$rss_stdin" -v rh="$rss_http" -v rx="$rss_xmllint" 'BEGIN {
      printf "| %d | %s | %.1f | %.3f | %.3f | %.2f | %.2f | %.1f | %.3f | %.3f | %.2f | %s | %s | %s | %s |\n",
             n, v, b / 1e6, tx, tf, tf / tx, tf / n * 1e6, b / 1e6 / tf, tp, tc, tc / tf, rf, rs, rh, rx }'
  done
done
echo
fi

if has_part loading; then
  # The delaying server takes its requests on 51 loopback addresses, each a
  # host of its own: the first for the feeds that share a host, one more
  # for each other feed.
  served="$data/served"
  mkdir -p "$served"
  [ -s "$served/small.xml" ] || "$generate" 20 > "$served/small.xml"
  [ -s "$served/medium.xml" ] || "$generate" 30000 > "$served/medium.xml"
  [ -s "$served/three.xml" ] || "$generate" 1800 > "$served/three.xml"
  large="$data/feed-1000000-without.xml"
  [ -s "$large" ] || "$generate" 1000000 --no-descriptions > "$large"
  ln -sf "$large" "$served/large.xml"

  rm -f "$data/delay.ctl" "$data/delay.hosts"
  mkfifo "$data/delay.ctl"
  "$delay_server" "$served" 51 < "$data/delay.ctl" > "$data/delay.hosts" &
  delay_pid=$!
  exec {delay_ctl}> "$data/delay.ctl"  # the server runs until this closes
  stop_delay_server() { exec {delay_ctl}>&-; wait "$delay_pid" 2> /dev/null || true; }
  trap 'stop_delay_server; cleanup' EXIT
  for _ in $(seq 100); do
    [ "$(wc -l < "$data/delay.hosts")" -ge 51 ] && break
    sleep 0.1
  done
  mapfile -t hosts < "$data/delay.hosts"

  # The URLs of N feeds answered after MS ms: on as many hosts as feeds
  # (LAYOUT distinct), a third of them on one host (third), all on one
  # host (one), or spread over the 50 hosts in turn (spread).
  feed_urls() {
    local n=$1 ms=$2 layout=$3 i host
    for i in $(seq "$n"); do
      case $layout in
        distinct) host=${hosts[$i]} ;;
        third) if (( (i - 1) % 3 == 0 )); then host=${hosts[0]}; else host=${hosts[$i]}; fi ;;
        one) host=${hosts[0]} ;;
        spread) host=${hosts[$(( (i - 1) % 50 + 1 ))]} ;;
      esac
      echo "http://$host/$ms/small.xml?feed=$i"
    done
  }
  loading_time() {
    local saved=$runs
    runs=$loading_runs
    median_time "$@"
    runs=$saved
  }

  echo "## Many feeds at once"
  echo
  echo "Each answer is delayed by the server; median of $loading_runs runs; × one: the wall time against that of one feed at the same delay with the default jobs. Targets at 300 ms, by default: 20 feeds on 20 hosts at most 1.5 × one, 20 on one host at most 4.5 × one."
  echo
  echo "| feeds | delay ms | hosts | -j 1 s | × one | default (-j 32) s | × one | -j 50 s | × one |"
  echo "|---:|---:|:---|---:|---:|---:|---:|---:|---:|"
  for ms in 100 300; do
    mapfile -t urls < <(feed_urls 1 "$ms" distinct)
    one=$(loading_time "$feedbib" "${urls[@]}")
    for n in 1 8 20 50; do
      layouts=distinct
      [ "$n" -ge 20 ] && layouts="distinct third one"
      for layout in $layouts; do
        mapfile -t urls < <(feed_urls "$n" "$ms" "$layout")
        t1=$(loading_time "$feedbib" -j 1 "${urls[@]}")
        td=$(loading_time "$feedbib" "${urls[@]}")
        t50=$(loading_time "$feedbib" -j 50 "${urls[@]}")
        case $layout in
          distinct) shown="$n" ;;
          third) shown="a third on one" ;;
          one) shown="all on one" ;;
        esac
        awk -v n="$n" -v ms="$ms" -v h="$shown" -v one="$one" -v t1="$t1" -v td="$td" -v t50="$t50" 'BEGIN {
          printf "| %d | %d | %s | %.3f | %.1f | %.3f | %.1f | %.3f | %.1f |\n",
                 n, ms, h, t1, t1 / one, td, td / one, t50, t50 / one }'
      done
    done
  done
  echo

  # Far more jobs than descriptors: every feed is still converted. The
  # feeds go in a list; every feed serves the same 20 items, which
  # citation mode writes once.
  echo "## 1000 feeds at -j 1000 under ulimit -n 256"
  echo
  echo "50 hosts, 300 ms each answer; target: all converted."
  echo
  echo "| mode | s | exit status | entries | failed feeds |"
  echo "|:---|---:|---:|---:|---:|"
  feed_urls 1000 300 spread > "$data/thousand.txt"
  for mode in default --cite; do
    options=(-j 1000 --feeds "$data/thousand.txt")
    [ "$mode" = --cite ] && options=(--cite --no-cache "${options[@]}")
    start=$(date +%s%N)
    status=0
    bash -c 'ulimit -n 256 && exec "$@"' limited "$feedbib" "${options[@]}" > "$data/thousand.out" 2> "$data/thousand.err" ||
      status=$?
    end=$(date +%s%N)
    records=$(grep -c '^@' "$data/thousand.out" || true)
    errors=$(grep -c '^@article{error,' "$data/thousand.out" || true)
    entries=$(( records - errors ))
    failed=$(( errors + $(wc -l < "$data/thousand.err") ))
    awk -v m="$mode" -v t=$(( end - start )) -v s="$status" -v e="$entries" -v f="$failed" 'BEGIN {
      printf "| %s | %.3f | %d | %d | %d |\n", m, t / 1e9, s, e, f }'
  done
  echo

  echo "## Peak resident memory of large feeds"
  echo
  echo "| source | feeds | MB each | jobs | peak RSS MiB |"
  echo "|:---|---:|---:|---:|---:|"
  mb() { stat -L -c %s "$1" | awk '{ printf "%.1f", $1 / 1e6 }'; }
  echo "| local file | 1 | $(mb "$large") | 32 | $(peak_mib "$feedbib" "$large") |"
  echo "| standard input | 1 | $(mb "$large") | 32 | $(peak_mib sh -c "exec \"$feedbib\" - < \"$large\"") |"
  echo "| HTTP | 1 | $(mb "$large") | 32 | $(peak_mib "$feedbib" "http://${hosts[0]}/0/large.xml") |"
  mapfile -t urls < <(for i in $(seq 8); do echo "http://${hosts[$i]}/0/medium.xml?feed=$i"; done)
  echo "| HTTP, all in flight at once | 8 | $(mb "$served/medium.xml") | 32 | $(peak_mib "$feedbib" "${urls[@]}") |"
  mapfile -t urls < <(for i in $(seq 20); do echo "http://${hosts[$i]}/0/three.xml?feed=$i"; done)
  echo "| HTTP, each under the limit kept in memory | 20 | $(mb "$served/three.xml") | 32 | $(peak_mib "$feedbib" "${urls[@]}") |"
  mapfile -t urls < <(for i in $(seq 50); do echo "http://${hosts[$i]}/0/three.xml?feed=$i"; done)
  echo "| HTTP, each under the limit kept in memory | 50 | $(mb "$served/three.xml") | 50 | $(peak_mib "$feedbib" -j 50 "${urls[@]}") |"
  echo
  stop_delay_server
fi

if has_part formats; then
  format_sizes=${FORMAT_SIZES:-"1000 10000 100000"}
  writers=build-bench/bench/feedbib_bench_writers
  echo "## Citation mode's output formats beside BibTeX"
  echo
  echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo); median of $runs runs, the four formats in turn in each round."
  echo
  echo "| items | feed | bibtex s | biblatex s | × | csl-json s | × | ris s | × |"
  echo "|---:|:---|---:|---:|---:|---:|---:|---:|---:|"
  for shape in without with rss1; do
    for n in $format_sizes; do
      feed="$data/feed-$n-$shape.xml"
      if [ ! -s "$feed" ]; then
        case $shape in
          without) "$generate" "$n" --no-descriptions > "$feed" ;;
          with) "$generate" "$n" > "$feed" ;;
          rss1) "$generate" "$n" --rss1 > "$feed" ;;
        esac
      fi
      # The four in turn, round after round, so that a change in the
      # machine's load meets them all alike.
      declare -A format_times=()
      for _ in $(seq "$runs"); do
        for format in bibtex biblatex csl-json ris; do
          start=$(date +%s%N)
          "$feedbib" --cite --format "$format" "$feed" > /dev/null || { echo "failed: --format $format $feed" >&2; exit 1; }
          end=$(date +%s%N)
          format_times[$format]+="$(( end - start )) "
        done
      done
      median_of() { printf '%s\n' $1 | sort -n | awk '{ t[NR] = $1 } END { printf "%.3f", t[int((NR + 1) / 2)] / 1e9 }'; }
      t_bibtex=$(median_of "${format_times[bibtex]}")
      t_biblatex=$(median_of "${format_times[biblatex]}")
      t_csl=$(median_of "${format_times[csl-json]}")
      t_ris=$(median_of "${format_times[ris]}")
      awk -v n="$n" -v s="$shape" -v b="$t_bibtex" -v l="$t_biblatex" -v c="$t_csl" -v r="$t_ris" 'BEGIN {
        printf "| %d | %s | %.3f | %.3f | %.2f | %.3f | %.2f | %.3f | %.2f |\n", n, s, b, l, l / b, c, c / b, r, r / b }'
    done
  done
  echo
  echo "The writers alone on the citations of 10,000 items (median of 9 repetitions):"
  echo
  for shape in without with rss1; do
    echo "$shape:"
    "$writers" "$data/feed-10000-$shape.xml" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
      --benchmark_min_time=0.3 2> /dev/null | grep median
  done
  if command -v valgrind > /dev/null; then
    echo
    echo "| feed | bibtex instructions | biblatex | × | csl-json | × | ris | × |"
    echo "|:---|---:|---:|---:|---:|---:|---:|---:|"
    for shape in without with rss1; do
      counts=()
      for format in bibtex biblatex csl-json ris; do
        counts+=($(valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='*writeOnce*' \
          "$writers" "$data/feed-10000-$shape.xml" --once "$format" 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'))
      done
      awk -v s="$shape" -v b="${counts[0]}" -v l="${counts[1]}" -v c="${counts[2]}" -v r="${counts[3]}" 'BEGIN {
        printf "| %s | %d | %d | %.2f | %d | %.2f | %d | %.2f |\n", s, b, l, l / b, c, c / b, r, r / b }'
    done
  fi
  echo
fi

if has_part micro; then
echo "## Micro-benchmarks"
echo
build-bench/bench/feedbib_bench --benchmark_min_time=0.2 2>/dev/null
echo
build-bench/bench/feedbib_bench_html --benchmark_min_time=0.5 2>/dev/null
fi
