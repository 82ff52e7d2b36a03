#!/bin/sh
# Writes the entries of every citation fixture, the way a user gathers a
# morning's feeds into one file, and compiles them with both toolchains
# (check_toolchains.sh): every entry feedbib wrote must come out of bibtex
# and of biber. OPTIONs are given to feedbib after --cite.
#   check_cite_toolchains.sh FEEDBIB FIXTURE_DIR [OPTION...]
set -u
if [ $# -lt 2 ]; then
  echo "usage: $0 FEEDBIB FIXTURE_DIR [OPTION...]" >&2
  exit 2
fi
feedbib=$1
fixtures=$2
shift 2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/feedbib-cite-toolchains.XXXXXX") || exit 2
trap 'rm -rf "$scratch"' EXIT
"$feedbib" --cite "$@" "$fixtures"/*.xml > "$scratch/refs.bib"
status=$?
if [ "$status" -ne 0 ]; then
  echo "feedbib --cite on the fixtures exited with status $status" >&2
  exit 1
fi
entries=$(grep -c '^@' "$scratch/refs.bib")
if [ "$entries" -eq 0 ]; then
  echo "feedbib wrote no entry for the fixtures" >&2
  exit 1
fi
echo "feedbib wrote $entries entries"
exec sh "$(dirname "$0")/check_toolchains.sh" "$scratch/refs.bib" "$entries"
