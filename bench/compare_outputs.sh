#!/usr/bin/env bash
# Compares the output of two feedbib binaries, byte for byte, in both modes
# (the default, and --cite in each output format): on the benchmark feeds (bench/generate_feed.cpp
# in its shapes), on every end-to-end fixture, and on the fuzz corpus and
# regressions. The HTML inputs of the fuzz corpus are also read as item
# descriptions, alone and behind the lines publishers open descriptions
# with, so that citation mode's readings of markup are compared too.
# A run is stopped after 300 s. Prints one line per input that differs and a count at the end; exits 1
# when any differs.
#
# Usage: bench/compare_outputs.sh OLD_BINARY NEW_BINARY [GENERATOR]
# GENERATOR is bench's feed generator (default: the one in build-bench).
# Environment: ITEMS (default 10000: the size of each benchmark feed),
# WORK (where inputs and outputs go; default a new temporary folder),
# FEEDS (a folder of more feeds to compare on, such as saved copies of real
# ones; every .xml file in it), FORMATS (default "bibtex biblatex csl-json
# ris": the formats citation mode is compared in).
set -euo pipefail
cd "$(dirname "$0")/.."

old=$1
new=$2
generate=${3:-build-bench/bench/feedbib_generate_feed}
items=${ITEMS:-10000}
work=${WORK:-$(mktemp -d)}
mkdir -p "$work/in" "$work/out"

inputs=()
for shape in "" "--no-descriptions" "--rss1" "--rss1 --no-descriptions"; do
  name="bench-$items$(echo "$shape" | tr -d ' ')"
  # shellcheck disable=SC2086
  "$generate" "$items" $shape > "$work/in/$name.xml"
  inputs+=("$work/in/$name.xml")
done
while IFS= read -r -d '' file; do inputs+=("$file"); done \
  < <(find tests/e2e/fixtures tests/fuzz/corpus tests/fuzz/regressions -type f -print0 | sort -z)
if [ -n "${FEEDS:-}" ]; then
  while IFS= read -r -d '' file; do inputs+=("$file"); done < <(find "$FEEDS" -name '*.xml' -type f -print0 | sort -z)
fi
read -r -a formats <<< "${FORMATS:-bibtex biblatex csl-json ris}"

# Markup as the description of an RSS 2.0 item: alone, behind a citation
# paragraph, behind a citation line and a line break, and after a journal
# in a <cite> element and a DOI line.
escape() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' "$1"; }
for file in tests/fuzz/corpus/html/* tests/fuzz/regressions/html/*; do
  body=$(escape "$file" | tr -d '\000')
  wrapped="$work/in/described-$(basename "$file").xml"
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<rss version="2.0"><channel><title>Wrapped</title>'
    for lead in "" "&lt;p&gt;Journal of Examples, Volume 3, Issue 2, 2021&lt;/p&gt;" \
                "Journal of Examples, Volume 3, 2021&lt;br/&gt;" \
                "&lt;div&gt;&lt;cite&gt;Journal of Examples&lt;/cite&gt;&lt;/div&gt;&lt;div&gt;DOI: 10.5555/x.1&lt;/div&gt;"; do
      echo "<item><title>An example</title><author>a@example.org (Ana Example)</author>"
      echo "<description>$lead$body</description></item>"
    done
    echo '</channel></rss>'
  } > "$wrapped"
  inputs+=("$wrapped")
done

differ=0
compared=0
for input in "${inputs[@]}"; do
  modes=(default)
  for format in "${formats[@]}"; do modes+=("cite-$format"); done
  for mode in "${modes[@]}"; do
    flags=()
    # BibTeX is asked for by default, without --format.
    case $mode in
      cite-bibtex) flags=(--cite) ;;
      cite-*) flags=(--cite --format "${mode#cite-}") ;;
    esac
    id=$(echo "$input-$mode" | md5sum | cut -c1-12)
    timeout 300 "$old" "${flags[@]}" "$input" > "$work/out/$id.old" 2>&1 || echo "exit $?" >> "$work/out/$id.old"
    timeout 300 "$new" "${flags[@]}" "$input" > "$work/out/$id.new" 2>&1 || echo "exit $?" >> "$work/out/$id.new"
    compared=$((compared + 1))
    if ! cmp -s "$work/out/$id.old" "$work/out/$id.new"; then
      echo "differs ($mode): $input"
      differ=$((differ + 1))
    fi
  done
done
echo "$compared outputs compared, $differ differ"
[ "$differ" -eq 0 ]
