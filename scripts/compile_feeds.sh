#!/bin/bash
# Compiles citation mode's BibTeX entries of every feed in a folder, one
# feed at a time, with the two toolchains a LaTeX user has: pdflatex and
# bibtex (plain style, T1 and textcomp), and LuaLaTeX and biber (biblatex,
# fontspec with DejaVu Serif). A feed passes when neither LaTeX reports an
# error or a missing character, bibtex and biber report no error, and each
# .bbl holds every entry. Prints one line a feed; the exit status is 1 when
# one failed.
#   scripts/compile_feeds.sh FEEDBIB FOLDER
set -u
if [ $# -ne 2 ]; then
  echo "usage: $0 FEEDBIB FOLDER" >&2
  exit 2
fi
feedbib=$(realpath "$1")
folder=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/feedbib-compile.XXXXXX") || exit 2
trap 'rm -rf "$scratch"' EXIT
export TEXMFVAR="$scratch/texmf-var" TEXMFCACHE="$scratch/texmf-cache"
status=0
for feed in "$folder"/*.xml; do
  name=$(basename "$feed" .xml)
  dir="$scratch/$name"
  mkdir -p "$dir"
  "$feedbib" --cite --no-cache "$feed" > "$dir/refs.bib" 2> "$dir/feedbib.err"
  count=$(grep -c '^@' "$dir/refs.bib")
  (
    cd "$dir" || exit 2
    printf '%s\n' '\documentclass{article}' '\usepackage[T1]{fontenc}' '\usepackage{textcomp}' '\begin{document}' \
      '\nocite{*}' '\bibliographystyle{plain}' '\bibliography{refs}' '\end{document}' > plain.tex
    printf '%s\n' '\documentclass{article}' '\usepackage{fontspec}' '\setmainfont{DejaVu Serif}' \
      '\usepackage[backend=biber]{biblatex}' '\addbibresource{refs.bib}' '\begin{document}' '\nocite{*}' \
      '\printbibliography' '\end{document}' > lua.tex
    faults=""
    pdflatex -interaction=nonstopmode -halt-on-error plain.tex > /dev/null 2>&1
    bibtex plain > bibtex.out 2>&1
    grep -q -E -i "error message|repeated entry|I was expecting|I'm skipping|isn't brace-balanced|illegal" plain.blg &&
      faults="$faults bibtex"
    pdflatex -interaction=nonstopmode -halt-on-error plain.tex > /dev/null 2>&1
    pdflatex -interaction=nonstopmode -halt-on-error plain.tex > /dev/null 2>&1 || faults="$faults pdflatex"
    grep -q -a -E '^!|Missing character' plain.log && faults="$faults pdflatex-log"
    [ "$(grep -c '\\bibitem' plain.bbl)" = "$count" ] || faults="$faults bibitems"
    lualatex -interaction=nonstopmode -halt-on-error lua.tex > /dev/null 2>&1
    biber lua > biber.out 2>&1 || faults="$faults biber"
    grep -q "ERROR" biber.out && faults="$faults biber-log"
    lualatex -interaction=nonstopmode -halt-on-error lua.tex > /dev/null 2>&1 || faults="$faults lualatex"
    grep -q -a -E '^!|Missing character' lua.log && faults="$faults lualatex-log"
    [ "$(grep -c '\\entry{' lua.bbl)" = "$count" ] || faults="$faults entries"
    if [ -n "$faults" ]; then
      echo "FAIL $name: $count entries:$faults"
      exit 1
    fi
    echo "ok $name: $count entries"
  ) || status=1
done
exit $status
