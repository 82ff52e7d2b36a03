#!/usr/bin/env bash
# One work of every kind a registry names, completed from the stand-in
# registries in all four formats and read back by the programs that read
# each one:
#   check_work_kinds.sh FEEDBIB REGISTRY_STUB DIR
# DIR holds records/ (one registry answer of each kind, in the shapes the
# registries send), works_rss2.xml (an item for each) and expected_types
# (each DOI's entry type in BibTeX, biblatex, CSL JSON and RIS). Checks
# that every entry has its type in every format; that bibtex and biber
# compile the BibTeX (check_toolchains.sh); that biber's data model check
# of the biblatex warns only of a field the record itself lacks (a title,
# an author, an editor, a date); that pandoc --citeproc renders every CSL
# JSON item; and that ris2xml reads every RIS record.
set -uo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 FEEDBIB REGISTRY_STUB DIR" >&2
  exit 2
fi
feedbib=$1
stub=$2
dir=$3
for tool in biber pandoc ris2xml jq; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed (scripts/install-deps.sh installs it)" >&2; exit 2; }
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/feedbib-work-kinds.XXXXXX") || exit 2
export TEXMFVAR="$scratch/texmf-var"
stub_pid=""
cleanup() {
  [ -n "$stub_pid" ] && kill "$stub_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

"$stub" --port-file "$scratch/port" --records "$dir/records" >"$scratch/stub.out" &
stub_pid=$!
tries=0
while [ ! -s "$scratch/port" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 100 ] || ! kill -0 "$stub_pid" 2>/dev/null; then
    echo "the registry stub did not start" >&2
    exit 1
  fi
  sleep 0.05
done
api="http://127.0.0.1:$(cat "$scratch/port")"
for format in bibtex biblatex csl-json ris; do
  "$feedbib" --cite --enrich --no-cache --crossref-api "$api/crossref" --datacite-api "$api/datacite" \
    --format "$format" "$dir/works_rss2.xml" >"$scratch/out.$format" 2>"$scratch/err.$format" ||
    fail "$format: feedbib exited with $?: $(cat "$scratch/err.$format")"
done

# Each DOI's entry type in each format, one "DOI TYPE" a line.
tex_types() {
  awk '/^@[a-z]+[{]/ { sub(/^@/, ""); sub(/[{].*/, ""); type = $0 }
       /^  doi = [{]/ { doi = $0; sub(/^  doi = [{]/, "", doi); sub(/[}],?$/, "", doi); print tolower(doi), type }' "$1"
}
csl_types() { jq -r '.[] | "\(.DOI | ascii_downcase) \(.type)"' "$1"; }
ris_types() {
  awk '{ sub(/\r$/, "") } /^TY  - / { type = substr($0, 7) } /^DO  - / { print tolower(substr($0, 7)), type }' "$1"
}
tex_types "$scratch/out.bibtex" >"$scratch/types.bibtex"
tex_types "$scratch/out.biblatex" >"$scratch/types.biblatex"
csl_types "$scratch/out.csl-json" >"$scratch/types.csl-json"
ris_types "$scratch/out.ris" >"$scratch/types.ris"
# The BibTeX entry of a DOI, but for its key (which the other entries'
# keys choose).
entry_of() {
  awk -v doi="$2" '/^@/ { entry = ""; sub(/[{].*/, "{") } { entry = entry $0 "\n" }
       /^  doi = [{]/ { d = $0; sub(/^  doi = [{]/, "", d); sub(/[}],?$/, "", d); found = tolower(d) == doi }
       /^}/ && found { printf "%s", entry; exit }' "$1"
}
"$feedbib" --cite "$dir/works_rss2.xml" >"$scratch/plain.bibtex" 2>/dev/null
works=0
while read -r doi bibtex biblatex csl ris; do
  case $doi in '#'*|'') continue ;; esac
  works=$((works + 1))
  lower=$(printf '%s' "$doi" | tr '[:upper:]' '[:lower:]')
  if [ "$bibtex" = plain ]; then
    [ "$(entry_of "$scratch/out.bibtex" "$lower")" = "$(entry_of "$scratch/plain.bibtex" "$lower")" ] ||
      fail "$doi: no work, yet its entry is not the feed's own"
    continue
  fi
  set -- "bibtex $bibtex" "biblatex $biblatex" "csl-json $csl" "ris $ris"
  for pair in "$@"; do
    format=${pair% *}
    want=${pair#* }
    got=$(awk -v doi="$lower" '$1 == doi { print $2; exit }' "$scratch/types.$format")
    [ "$got" = "$want" ] || fail "$doi: $format writes '${got:-no entry}', not '$want'"
  done
done <"$dir/expected_types"
entries=$(grep -c '^@' "$scratch/out.bibtex")
[ "$entries" -eq "$works" ] || fail "$entries BibTeX entries for $works works"

# biblatex: biber's data model check.
( cd "$scratch" && cp out.biblatex kinds.bib && biber --tool --validate-datamodel --output-file=kinds.tool.bib kinds.bib >biber.out 2>&1 ) ||
  fail "biber exited with $?: $(grep ERROR "$scratch/biber.out")"
while IFS= read -r warning; do
  case $warning in
    *"Missing mandatory field 'title'"|*"Missing mandatory field 'author'"|*"Missing mandatory field 'editor'"|*"one of 'date, year' must be defined")
      echo "biber: a field the record lacks: ${warning#WARN - }" ;;
    *) fail "biber warns: $warning" ;;
  esac
done < <(grep -E '^WARN - ' "$scratch/biber.out")

# CSL JSON: pandoc renders every item.
printf -- '---\nnocite: "@*"\n---\n' >"$scratch/cite-all.md"
cp "$scratch/out.csl-json" "$scratch/kinds.json"
if pandoc --citeproc --bibliography "$scratch/kinds.json" -t html "$scratch/cite-all.md" >"$scratch/csl.html" 2>"$scratch/pandoc.err"; then
  [ -s "$scratch/pandoc.err" ] && fail "pandoc says: $(cat "$scratch/pandoc.err")"
  rendered=$(grep -c '<div id="ref-' "$scratch/csl.html")
  [ "$rendered" -eq "$works" ] || fail "pandoc rendered $rendered of $works CSL JSON items"
else
  fail "pandoc --citeproc failed: $(cat "$scratch/pandoc.err")"
fi

# RIS: ris2xml reads every record. bibutils knows neither CPAPER nor DATA
# of the RIS types, and reads them as generic records: said, not failed.
ris2xml "$scratch/out.ris" >"$scratch/ris.xml" 2>"$scratch/ris.err"
grep -v -E "^ris2xml: Did not recognize type '(CPAPER|DATA)' of refnum|^	Defaulting to STD\.$" "$scratch/ris.err" >"$scratch/ris.said"
[ "$(cat "$scratch/ris.said")" = "ris2xml: Processed $works references." ] ||
  fail "ris2xml says '$(cat "$scratch/ris.err")', not that it read $works references"

# BibTeX: both toolchains compile it.
sh "$(dirname "$0")/check_toolchains.sh" "$scratch/out.bibtex" "$works" || fail "the BibTeX does not compile with both toolchains"

if [ $failures -gt 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "$works works of every kind typed in all four formats and read back"
