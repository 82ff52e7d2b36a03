#!/bin/sh
# The character table of the citation fixtures: writes the entries of every
# fixture, lists every character beyond ASCII left in them, and compiles,
# with pdflatex and \usepackage[T1]{fontenc}, a document that shows each of
# those characters and cites every entry through bibtex. Fails on a LaTeX
# error, a missing character or a bibtex error.
#   check_cite_characters.sh FEEDBIB FIXTURE_DIR
set -u
if [ $# -ne 2 ]; then
  echo "usage: $0 FEEDBIB FIXTURE_DIR" >&2
  exit 2
fi
feedbib=$1
fixtures=$2
for tool in pdflatex bibtex perl; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/feedbib-cite-characters.XXXXXX") || exit 2
trap 'rm -rf "$scratch"' EXIT
export TEXMFVAR="$scratch/texmf-var"
export TEXMFCACHE="$scratch/texmf-cache"
"$feedbib" --cite "$fixtures"/*.xml > "$scratch/refs.bib"
status=$?
cd "$scratch" || exit 2
if [ "$status" -ne 0 ]; then
  echo "feedbib --cite on the fixtures exited with status $status" >&2
  exit 1
fi
entries=$(grep -c '^@' refs.bib)
# One line per character beyond ASCII: its code point, then the character.
perl -CSD -ne 'while (/([^\x00-\x7F])/g) { $seen{$1} = 1 } END { printf("U+%04X %s\\par\n", ord($_), $_) for sort keys %seen }' refs.bib > characters.tex
left=$(grep -c 'par$' characters.tex)

cat > table.tex <<'TEX'
\documentclass{article}
\usepackage[T1]{fontenc}
\begin{document}
Characters beyond ASCII in the entries:\par
\input{characters}
\nocite{*}
\bibliographystyle{plain}
\bibliography{refs}
\end{document}
TEX

fail=0
latex() {
  pdflatex -interaction=nonstopmode -halt-on-error table.tex >/dev/null 2>&1
  rc=$?
  errors=$(grep -a -E '^!|Missing character' table.log | head -n 20)
  if [ $rc -ne 0 ] || [ -n "$errors" ]; then
    echo "FAIL: pdflatex (status $rc):"
    [ -n "$errors" ] && printf "%s\n" "$errors" | sed 's/^/  /'
    grep -a -A 3 '^!' table.log | head -n 20 | sed 's/^/  | /'
    fail=1
    return 1
  fi
  return 0
}
if latex; then
  bibtex table >bibtex.out 2>&1
  rc=$?
  bad=$(grep -E -i "error message|I was expecting|I'm skipping|illegal|isn't brace-balanced" table.blg)
  if [ $rc -ge 2 ] || [ -n "$bad" ]; then
    echo "FAIL: bibtex (status $rc):"
    [ -n "$bad" ] && printf "%s\n" "$bad" | sed 's/^/  /'
    fail=1
  fi
  items=$(grep -c '\\bibitem' table.bbl 2>/dev/null || true)
  [ "${items:-0}" -eq "$entries" ] || { echo "FAIL: table.bbl holds ${items:-0} bibitems, $entries expected"; fail=1; }
  latex && latex
fi
if [ $fail -eq 0 ]; then
  echo "pdflatex with T1 compiles all $entries entries and the $left characters beyond ASCII left in them"
  [ "$left" -gt 0 ] && sed 's/\\par$//' characters.tex
fi
exit $fail
