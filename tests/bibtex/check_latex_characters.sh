#!/bin/sh
# Compiles the two documents of characters that citation mode writes:
#   check_latex_characters.sh T1.tex UNICODE.tex
# 1. T1.tex, the characters written in ASCII, with pdflatex and
#    \usepackage[T1]{fontenc}: no error and no missing character.
# 2. UNICODE.tex, the characters left in UTF-8, with LuaLaTeX and fontspec:
#    no error. A character the font has no glyph for is shown, not failed:
#    that is the font's to give.
# A TeX file given as - is not compiled.
set -u
if [ $# -ne 2 ]; then
  echo "usage: $0 T1.tex UNICODE.tex" >&2
  exit 2
fi
for tool in pdflatex lualatex; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/feedbib-characters.XXXXXX") || exit 2
trap 'rm -rf "$scratch"' EXIT
export TEXMFVAR="$scratch/texmf-var"
export TEXMFCACHE="$scratch/texmf-cache"
status=0

# Runs one engine on one document; fails on an error, and on a missing
# character when asked to.
compile() {
  engine=$1
  source=$2
  name=$3
  missingFails=$4
  [ "$source" = "-" ] && return 0
  cp "$source" "$scratch/$name.tex" || { status=1; return 1; }
  (cd "$scratch" && "$engine" -interaction=nonstopmode -halt-on-error "$name.tex" >/dev/null 2>&1)
  rc=$?
  errors=$(grep -a -E '^!' "$scratch/$name.log" | head -n 20)
  missing=$(grep -a 'Missing character' "$scratch/$name.log" | sort -u)
  lines=$(grep -c 'par$' "$scratch/$name.tex")
  if [ $rc -ne 0 ] || [ -n "$errors" ] || { [ "$missingFails" = yes ] && [ -n "$missing" ]; }; then
    echo "FAIL: $engine $name (status $rc):"
    [ -n "$errors" ] && printf "%s\n" "$errors" | sed 's/^/  /'
    grep -a -A 3 '^!' "$scratch/$name.log" | head -n 20 | sed 's/^/  | /'
    [ "$missingFails" = yes ] && [ -n "$missing" ] && printf "%s\n" "$missing" | head -n 40 | sed 's/^/  /'
    status=1
    return 1
  fi
  echo "$engine: $lines characters of $name compile"
  if [ -n "$missing" ]; then
    echo "$engine: glyphs the font lacks (not failures): $(printf "%s\n" "$missing" | wc -l)"
  fi
  return 0
}

compile pdflatex "$1" t1 yes
compile lualatex "$2" unicode no
exit $status
