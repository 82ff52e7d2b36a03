#!/bin/sh
# Writes the entries of every citation fixture completed from the stand-in
# DOI registries (feedbib_registry_stub serving the records of RECORDS:
# accented and organisation names, JATS abstracts, proceedings papers, book
# chapters, preprints, LaTeX's special characters), and compiles them with
# both toolchains (check_toolchains.sh). Every record must have been asked
# for, and every entry must come out of bibtex and of biber.
#   check_enriched_toolchains.sh FEEDBIB REGISTRY_STUB RECORDS FIXTURE_DIR
set -u
if [ $# -ne 4 ]; then
  echo "usage: $0 FEEDBIB REGISTRY_STUB RECORDS FIXTURE_DIR" >&2
  exit 2
fi
feedbib=$1
stub=$2
records=$3
fixtures=$4
scratch=$(mktemp -d "${TMPDIR:-/tmp}/feedbib-enriched-toolchains.XXXXXX") || exit 2
stub_pid=""
cleanup() {
  [ -n "$stub_pid" ] && kill "$stub_pid" 2> /dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

"$stub" --port-file "$scratch/port" --records "$records" > "$scratch/stub.out" &
stub_pid=$!
tries=0
while [ ! -s "$scratch/port" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 100 ] || ! kill -0 "$stub_pid" 2> /dev/null; then
    echo "the registry stub did not start" >&2
    exit 1
  fi
  sleep 0.05
done
api="http://127.0.0.1:$(cat "$scratch/port")"

"$feedbib" --cite --enrich --no-cache --crossref-api "$api/crossref" --datacite-api "$api/datacite" \
  "$fixtures"/*.xml > "$scratch/refs.bib" 2> "$scratch/err"
status=$?
kill "$stub_pid"
wait "$stub_pid"
stub_pid=""
if [ "$status" -ne 0 ]; then
  echo "feedbib --cite --enrich on the fixtures exited with status $status:" >&2
  cat "$scratch/err" >&2
  exit 1
fi
cat "$scratch/err"
asked=$(sed -n 's/^records asked for \([0-9]*\) of \([0-9]*\)$/\1 \2/p' "$scratch/stub.out")
set -- $asked
if [ $# -ne 2 ] || [ "$1" -ne "$2" ] || [ "$2" -eq 0 ]; then
  echo "not every record was asked for: $(cat "$scratch/stub.out")" >&2
  exit 1
fi
"$feedbib" --cite "$fixtures"/*.xml > "$scratch/plain.bib" 2> /dev/null
if cmp -s "$scratch/plain.bib" "$scratch/refs.bib"; then
  echo "the enriched entries are those of plain --cite" >&2
  exit 1
fi
entries=$(grep -c '^@' "$scratch/refs.bib")
echo "feedbib wrote $entries entries, $2 of them completed from a record"
exec sh "$(dirname "$0")/check_toolchains.sh" "$scratch/refs.bib" "$entries"
