#!/usr/bin/env bash
# Sets the titles of a fixture in sentence case, as a style does, and
# checks what the reader prints: the common words of a Title Case title
# in lower case, the proper nouns and acronyms as the feed writes them.
#   check_title_case.sh FEEDBIB FIXTURE STYLE.csl EXPECTED
# EXPECTED lists the titles in sentence case, one a line, in the
# fixture's order. Three readers set them:
#   pandoc --citeproc with the sentence-case CSL style, on the CSL JSON;
#   bibtex with plainnat (whose titles go through change.case$), on the
#   BibTeX;
# and with --title-case keep, pandoc prints every title as the feed
# writes it (each capitalised word stays capitalised).
set -uo pipefail
if [ $# -ne 4 ]; then
  echo "usage: $0 FEEDBIB FIXTURE STYLE.csl EXPECTED" >&2
  exit 2
fi
feedbib=$1
fixture=$2
style=$3
expected=$4
for tool in pandoc pdflatex bibtex; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/feedbib-title-case.XXXXXX") || exit 2
trap 'rm -rf "$scratch"' EXIT
export TEXMFVAR="$scratch/texmf-var"
export TEXMFCACHE="$scratch/texmf-cache"
printf -- '---\nnocite: "@*"\n---\n' > "$scratch/cite-all.md"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Compares what a reader printed, one title a line, with what is wanted.
compare() {
  local name=$1 got=$2 want=$3
  if ! diff -u "$want" "$got" >"$scratch/$name.diff"; then
    fail "$name prints other titles than expected:"
    sed 's/^/  /' "$scratch/$name.diff"
  else
    echo "$name: $(wc -l <"$got") titles as expected"
  fi
}

# The titles pandoc prints with the style from the CSL JSON of a run.
pandoc_titles() {
  local json=$1
  pandoc --citeproc --csl "$style" --bibliography "$json" --wrap=none -t plain "$scratch/cite-all.md" \
    2>"$scratch/pandoc.err" | sed '/^$/d'
  [ -s "$scratch/pandoc.err" ] && fail "pandoc said: $(cat "$scratch/pandoc.err")"
}

# 1. CSL JSON and pandoc, the default rule.
"$feedbib" --cite --format csl-json "$fixture" >"$scratch/refs.json" || fail "feedbib --format csl-json failed"
pandoc_titles "$scratch/refs.json" >"$scratch/pandoc.txt"
compare "pandoc --citeproc" "$scratch/pandoc.txt" "$expected"

# 2. BibTeX and plainnat: the .bbl's titles, their braces and line breaks
#    taken out.
cat >"$scratch/titles.tex" <<'TEX'
\documentclass{article}
\usepackage{natbib}
\usepackage{url}
\begin{document}
\nocite{*}
\bibliographystyle{plainnat}
\bibliography{refs}
\end{document}
TEX
"$feedbib" --cite "$fixture" >"$scratch/refs.bib" || fail "feedbib --cite failed"
(cd "$scratch" && pdflatex -interaction=nonstopmode titles >/dev/null 2>&1 && bibtex titles >/dev/null 2>&1) ||
  fail "pdflatex or bibtex failed on the BibTeX entries"
# plainnat sorts by author; each entry's title is the \newblock after the
# author's, ended by a full stop. The entries are put back in the
# fixture's order through their keys.
perl -0777 -ne '
  while (/\\bibitem\[[^\]]*\]\{([^}]*)\}\s*(.*?)\n\n/sg) {
    my ($key, $body) = ($1, $2);
    my @blocks = split /\\newblock\s*/, $body;
    my $title = $blocks[1] // "";
    $title =~ s/\s+/ /g; $title =~ s/[{}]//g; $title =~ s/\.\s*$//;
    print "$key\t$title\n";
  }' "$scratch/titles.bbl" >"$scratch/bbl-titles.tsv"
sed -n 's/^@[a-z]*{\([^,]*\),$/\1/p' "$scratch/refs.bib" | while read -r key; do
  awk -F '\t' -v key="$key" '$1 == key { print $2 }' "$scratch/bbl-titles.tsv"
done >"$scratch/plainnat.txt"
compare "bibtex with plainnat" "$scratch/plainnat.txt" "$expected"

# 3. --title-case keep: no capitalised word of a title is set in lower
#    case, so pandoc prints the titles as the feed writes them.
"$feedbib" --cite --format csl-json --title-case keep "$fixture" >"$scratch/kept.json" ||
  fail "feedbib --title-case keep failed"
pandoc_titles "$scratch/kept.json" >"$scratch/kept.txt"
sed -n 's/^[[:space:]]*<dc:title>\(.*\)<\/dc:title>$/\1/p' "$fixture" >"$scratch/feed-titles.txt"
compare "pandoc --citeproc with --title-case keep" "$scratch/kept.txt" "$scratch/feed-titles.txt"

[ $failures -eq 0 ] && echo "every reader sets the titles in sentence case as expected"
exit $((failures > 0))
