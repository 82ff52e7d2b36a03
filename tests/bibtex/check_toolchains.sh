#!/bin/sh
# Compiles a .bib file with the two toolchains a LaTeX user has, in a
# scratch folder of its own:
#   check_toolchains.sh BIBFILE EXPECTED_COUNT
# 1. pdflatex + bibtex with the plain style and \nocite{*}: bibtex reports
#    no error and no warning that means an entry was misread (warnings
#    about a field a style would like, "empty journal", are content, not
#    syntax, and are shown only), LaTeX reports no error and no missing
#    character, and the .bbl holds EXPECTED_COUNT \bibitem.
# 2. pdflatex + bibtex with natbib and the author-year plainnat style: as
#    for plain, and no entry is left without what plainnat sorts and
#    labels it by ("to sort, need author or key", "need key to make a
#    label").
# 3. pdflatex + biber with biblatex: biber reports no ERROR and none of the
#    warnings that mean an entry was misread or dropped (a duplicate key, a
#    name with too many commas, a syntax error), LaTeX reports no error,
#    and the .bbl holds EXPECTED_COUNT entries.
# Prints what each tool said that matters and fails when anything does.
set -u
if [ $# -ne 2 ]; then
  echo "usage: $0 BIBFILE EXPECTED_COUNT" >&2
  exit 2
fi
bib=$1
expected=$2
if [ ! -r "$bib" ]; then
  echo "cannot read $bib" >&2
  exit 2
fi
for tool in pdflatex bibtex biber; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done

scratch=$(mktemp -d -t feedbib-toolchains.XXXXXX) || exit 2
trap 'rm -rf "$scratch"' EXIT
cp "$bib" "$scratch/refs.bib"
cd "$scratch" || exit 2
# Keep TeX from writing generated fonts or caches outside the scratch folder.
export TEXMFVAR="$scratch/texmf-var"
export TEXMFCACHE="$scratch/texmf-cache"
status=0

fail() {
  echo "FAIL: $*"
  status=1
}

# Runs pdflatex; fails on a LaTeX error or a character the font lacks.
latex() {
  name=$1
  pdflatex -interaction=nonstopmode -halt-on-error "$name.tex" >/dev/null 2>&1
  rc=$?
  errors=$(grep -a -E '^!|Missing character' "$name.log" | head -n 20)
  if [ $rc -ne 0 ] || [ -n "$errors" ]; then
    fail "pdflatex $name (status $rc):"
    [ -n "$errors" ] && printf "%s\n" "$errors" | sed 's/^/  /'
    grep -a -A 3 '^!' "$name.log" | head -n 20 | sed 's/^/  | /'
    return 1
  fi
  return 0
}

cat > plain.tex <<'TEX'
\documentclass{article}
\begin{document}
\nocite{*}
\bibliographystyle{plain}
\bibliography{refs}
\end{document}
TEX

# plainnat writes url and doi through \url and \doi, which read their
# argument verbatim once the url package is loaded, as a document with
# URLs in its bibliography has it.
cat > plainnat.tex <<'TEX'
\documentclass{article}
\usepackage{natbib}
\usepackage{url}
\begin{document}
\nocite{*}
\bibliographystyle{plainnat}
\bibliography{refs}
\end{document}
TEX

cat > biblatex.tex <<'TEX'
\documentclass{article}
\usepackage[backend=biber]{biblatex}
\addbibresource{refs.bib}
\begin{document}
\nocite{*}
\printbibliography
\end{document}
TEX

# 1. bibtex
if latex plain; then
  bibtex plain >bibtex.out 2>&1
  bibtexStatus=$?
  rc=$bibtexStatus
  # Lines that say an entry or a name was misread, skipped or repeated.
  bad=$(grep -E -i "error message|repeated entry|I was expecting|I'm skipping|too many commas|isn't brace-balanced|unbalanced|illegal|couldn't open|didn't find a database entry|Warning--.*(braces|comma)" plain.blg)
  notes=$(grep -E "^Warning--" plain.blg | grep -v -E -i "braces|comma")
  if [ $rc -ge 2 ] || [ -n "$bad" ]; then
    fail "bibtex (status $rc):"
    [ -n "$bad" ] && printf "%s\n" "$bad" | sed 's/^/  /'
  fi
  [ -n "$notes" ] && echo "bibtex content warnings (not failures):" && printf "%s\n" "$notes" | sed 's/^/  /'
  items=$(grep -c '\\bibitem' plain.bbl 2>/dev/null || true)
  [ "${items:-0}" -eq "$expected" ] || fail "plain.bbl holds ${items:-0} bibitems, $expected expected"
  latex plain && latex plain
  echo "bibtex: status $bibtexStatus, ${items:-0} bibitems"
fi

# 2. bibtex with plainnat
if latex plainnat; then
  bibtex plainnat >plainnat.out 2>&1
  rc=$?
  bad=$(grep -E -i "error message|repeated entry|I was expecting|I'm skipping|too many commas|isn't brace-balanced|need author or key|need key|Warning--.*(braces|comma)" plainnat.blg)
  if [ $rc -ge 2 ] || [ -n "$bad" ]; then
    fail "bibtex with plainnat (status $rc):"
    [ -n "$bad" ] && printf "%s\n" "$bad" | sed 's/^/  /'
  fi
  items=$(grep -c '\\bibitem' plainnat.bbl 2>/dev/null || true)
  [ "${items:-0}" -eq "$expected" ] || fail "plainnat.bbl holds ${items:-0} bibitems, $expected expected"
  latex plainnat && latex plainnat
  echo "bibtex with plainnat: status $rc, ${items:-0} bibitems"
fi

# 3. biber
if latex biblatex; then
  biber biblatex >biber.out 2>&1
  biberStatus=$?
  rc=$biberStatus
  errors=$(grep -E "ERROR" biber.out)
  bad=$(grep -E -i "WARN.*(duplicate|too many commas|syntax|skipping|overwriting|invalid|unbalanced)" biber.out)
  warnings=$(grep -E "WARN" biber.out | grep -v -E -i "duplicate|too many commas|syntax|skipping|overwriting|invalid|unbalanced")
  if [ $rc -ne 0 ] || [ -n "$errors" ] || [ -n "$bad" ]; then
    fail "biber (status $rc):"
    [ -n "$errors" ] && printf "%s\n" "$errors" | sed 's/^/  /'
    [ -n "$bad" ] && printf "%s\n" "$bad" | sed 's/^/  /'
  fi
  [ -n "$warnings" ] && echo "biber warnings (not failures):" && printf "%s\n" "$warnings" | sed 's/^/  /'
  entries=$(grep -c '\\entry{' biblatex.bbl 2>/dev/null || true)
  [ "${entries:-0}" -eq "$expected" ] || fail "biblatex.bbl holds ${entries:-0} entries, $expected expected"
  latex biblatex
  echo "biber: status $biberStatus, ${entries:-0} entries"
fi

[ $status -eq 0 ] && echo "both toolchains (and plainnat) took all $expected entries"
exit $status
