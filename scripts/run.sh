#!/usr/bin/env bash
# Installs what is missing, builds feedbib and runs it on the given
# arguments. Without arguments it shows both modes on the bundled
# examples: the default mode's draft records of examples/pubmed-trials.xml,
# as they always were, then citation mode's morning routine, a
# bibliography in a scratch folder grown from both example feeds, with
# --update, and grown again by nothing on the second run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
cmake --build build --target feedbib >&2
if [ $# -gt 0 ]; then
  exec build/feedbib "$@"
fi

echo "== The default mode: build/feedbib examples/pubmed-trials.xml" >&2
build/feedbib examples/pubmed-trials.xml

scratch=$(mktemp -d "${TMPDIR:-/tmp}/feedbib-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
refs="$scratch/refs.bib"
feeds=(examples/journal-toc.xml examples/pubmed-trials.xml)
echo >&2
echo "== Citation mode, the morning routine: build/feedbib --cite --update refs.bib ${feeds[*]}" >&2
build/feedbib --cite --update "$refs" "${feeds[@]}"
cat "$refs"
echo "== The same the next morning: nothing is new, refs.bib is left as it is" >&2
before=$(stat -c %Y "$refs")
build/feedbib --cite --update "$refs" "${feeds[@]}"
[ "$(stat -c %Y "$refs")" = "$before" ] && echo "refs.bib: $(grep -c '^@' "$refs") entries, unchanged" >&2
