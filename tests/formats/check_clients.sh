#!/usr/bin/env bash
# Runs feedbib --cite on every citation fixture in one format and hands the
# output to the real programs that read that format:
#   check_clients.sh FEEDBIB FIXTURE_DIR CLIENT
# CLIENT is one of
#   jq               the CSL JSON is one array of as many items as BibTeX
#                    gives entries, each with an id and a type;
#   pandoc-csl       pandoc --citeproc renders every CSL JSON item, and
#                    says nothing on standard error;
#   pandoc-biblatex  the same for the biblatex output;
#   biber            biber --validate-datamodel reads the biblatex output
#                    without a warning, but for the one a feed's own gap
#                    gives: an article whose feed names no author has no
#                    author field, which biblatex's model wants;
#   ris2xml          bibutils' ris2xml reads every RIS record, and says
#                    nothing but how many it read.
# The number of entries of a fixture is the number of its BibTeX entries.
set -uo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 FEEDBIB FIXTURE_DIR CLIENT" >&2
  exit 2
fi
feedbib=$1
fixtures=$2
client=$3
for tool in jq pandoc biber ris2xml; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/feedbib-clients.XXXXXX") || exit 2
trap 'rm -rf "$scratch"' EXIT
export TEXMFVAR="$scratch/texmf-var"
printf -- '---\nnocite: "@*"\n---\n' > "$scratch/cite-all.md"

failures=0
fixtures_read=0
entries_read=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Every key of the BibTeX output, one a line.
keys_of() {
  sed -n 's/^@[a-z]*{\([^,]*\),$/\1/p' "$1"
}

# pandoc renders each key's entry in a div of its own: the keys it
# rendered, one a line.
rendered_keys() {
  sed -n 's/.*<div id="ref-\([^"]*\)".*/\1/p' "$1" | LC_ALL=C sort
}

check_pandoc() {
  local name=$1 bibliography=$2 keys=$3
  if ! pandoc --citeproc --bibliography "$bibliography" -t html "$scratch/cite-all.md" \
      >"$scratch/$name.html" 2>"$scratch/$name.pandoc.err"; then
    fail "$name: pandoc --citeproc failed: $(cat "$scratch/$name.pandoc.err")"
    return
  fi
  [ -s "$scratch/$name.pandoc.err" ] && fail "$name: pandoc says: $(cat "$scratch/$name.pandoc.err")"
  if [ "$(rendered_keys "$scratch/$name.html")" != "$(LC_ALL=C sort "$keys")" ]; then
    fail "$name: pandoc rendered $(rendered_keys "$scratch/$name.html" | tr '\n' ' ')instead of $(LC_ALL=C sort "$keys" | tr '\n' ' ')"
  fi
}

for feed in "$fixtures"/*.xml; do
  name=$(basename "$feed" .xml)
  "$feedbib" --cite "$feed" >"$scratch/$name.bibtex" || { fail "$name: feedbib --cite exited with $?"; continue; }
  keys_of "$scratch/$name.bibtex" >"$scratch/$name.keys"
  count=$(wc -l <"$scratch/$name.keys")
  [ "$count" -gt 0 ] || { fail "$name: no entry"; continue; }
  fixtures_read=$((fixtures_read + 1))
  entries_read=$((entries_read + count))
  case $client in
    jq|pandoc-csl)
      "$feedbib" --cite --format csl-json "$feed" >"$scratch/$name.json" || { fail "$name: csl-json exited with $?"; continue; }
      if [ "$client" = jq ]; then
        if ! jq -e --argjson n "$count" 'type == "array" and length == $n and all(.[]; (.id | type) == "string" and (.type | type) == "string")' \
            "$scratch/$name.json" >/dev/null 2>"$scratch/$name.jq.err"; then
          fail "$name: jq does not read $count items: $(cat "$scratch/$name.jq.err")"
        fi
        [ "$(jq -r '.[].id' "$scratch/$name.json")" = "$(cat "$scratch/$name.keys")" ] ||
          fail "$name: the items' ids are not the BibTeX keys"
      else
        check_pandoc "$name-csl" "$scratch/$name.json" "$scratch/$name.keys"
      fi
      ;;
    pandoc-biblatex|biber)
      "$feedbib" --cite --format biblatex "$feed" >"$scratch/$name.bib" || { fail "$name: biblatex exited with $?"; continue; }
      if [ "$client" = pandoc-biblatex ]; then
        check_pandoc "$name-biblatex" "$scratch/$name.bib" "$scratch/$name.keys"
        continue
      fi
      ( cd "$scratch" && biber --tool --validate-datamodel --output-file="$name.tool.bib" "$name.bib" >"$name.biber.out" 2>&1 )
      status=$?
      [ $status -eq 0 ] || fail "$name: biber exited with $status: $(grep -E 'ERROR' "$scratch/$name.biber.out")"
      if grep -q -E "ERROR" "$scratch/$name.biber.out"; then
        fail "$name: biber: $(grep -E "ERROR" "$scratch/$name.biber.out")"
      fi
      while IFS= read -r warning; do
        key=$(printf '%s\n' "$warning" | sed -n "s/.*Entry '\([^']*\)' .*: Missing mandatory field 'author'\$/\1/p")
        if [ -n "$key" ]; then
          # The feed names no author: the entry has none.
          entry=$(awk -v key="$key" '$0 ~ "^@[a-z]*[{]" key "," { inside = 1 } inside { print } inside && /^}/ { exit }' "$scratch/$name.bib")
          if [ -n "$entry" ] && ! printf '%s\n' "$entry" | grep -q '^  author = '; then
            echo "$name: $key: no author in the feed (biber: missing mandatory field)"
            continue
          fi
        fi
        fail "$name: biber warns: $warning"
      done < <(grep -E "^WARN - " "$scratch/$name.biber.out")
      ;;
    ris2xml)
      "$feedbib" --cite --format ris "$feed" >"$scratch/$name.ris" || { fail "$name: ris exited with $?"; continue; }
      ris2xml "$scratch/$name.ris" >"$scratch/$name.xml" 2>"$scratch/$name.ris.err"
      said=$(cat "$scratch/$name.ris.err")
      [ "$said" = "ris2xml: Processed $count references." ] || fail "$name: ris2xml says '$said', not that it read $count references"
      read_ids=$(sed -n 's/^<mods ID="\([^"]*\)">$/\1/p' "$scratch/$name.xml")
      [ "$read_ids" = "$(cat "$scratch/$name.keys")" ] || fail "$name: ris2xml read the records $(echo $read_ids)"
      ;;
    *)
      echo "unknown client $client" >&2
      exit 2
      ;;
  esac
done

if [ $fixtures_read -eq 0 ]; then
  echo "no fixture was read" >&2
  exit 1
fi
if [ $failures -ne 0 ]; then
  echo "$client: $failures failures on $fixtures_read fixtures"
  exit 1
fi
echo "$client: read all $entries_read entries of $fixtures_read fixtures"
