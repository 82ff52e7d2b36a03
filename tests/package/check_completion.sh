#!/usr/bin/env bash
# Checks the bash completion of feedbib on a few command lines, and that the
# zsh completion is valid zsh, from an installed tree:
#   tests/package/check_completion.sh SHARE_DIR
# where SHARE_DIR is the share/ folder that holds bash-completion/ and zsh/,
# beside the bin/ that holds the installed feedbib, whose --help names the
# options the completion must offer.
set -euo pipefail

share=$(realpath "${1:?usage: check_completion.sh SHARE_DIR}")
bash_file="$share/bash-completion/completions/feedbib"
zsh_file=$(ls "$share"/zsh/*/_feedbib)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
mkdir feeds
touch alpha.xml another.rss refs.bib -- --cite.xml

failures=0
checks=0

# What the completion offers for a command line whose last word is the one
# being completed, one candidate a line, sorted. The completion runs in a
# shell of its own, as it would in an interactive one: without errexit.
offers() {
    bash --norc --noprofile -c '
        source "$1"; shift
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"
        COMP_POINT=${#COMP_LINE}
        _feedbib feedbib "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' completion "$bash_file" "$@" | LC_ALL=C sort
}

expect() {
    local want=$1
    shift
    local got
    checks=$((checks + 1))
    got=$(offers "$@" | tr '\n' ' ')
    got=${got% }
    if [ "$got" != "$want" ]; then
        echo "bash completion of '$*': offers '$got', expected '$want'" >&2
        failures=$((failures + 1))
    fi
}

expect "--cite" feedbib --ci
expect "--jobs" feedbib --pubmed --jo
# Every option word the installed binary's --help names, and nothing else.
every_option=$("$share/../bin/feedbib" --help | grep -E '^  -' |
    grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z-]*|(^|[ ,])--( |$)' | tr -d ' ,' | LC_ALL=C sort -u | tr '\n' ' ')
expect "${every_option% }" feedbib -
expect "--known" feedbib --cite --kn
expect "refs.bib" feedbib --cite --known r
expect "refs.bib" feedbib --cite --known = r
expect "refs.bib" feedbib --cite --update r
expect "refs.bib" feedbib --cite --output = r
expect "refs.bib" feedbib --cite -o r
expect "biblatex bibtex" feedbib --cite --format bib
expect "csl-json" feedbib --cite --format = c
expect "--cite.xml alpha.xml another.rss feeds refs.bib" feedbib --cite --known =
expect "1 16" feedbib -j 1
expect "1 16" feedbib --jobs = 1
expect "1 16" feedbib --jobs 1
expect "1 16 2 32 4 8" feedbib --jobs ""
expect "alpha.xml another.rss" feedbib --cite a
expect "alpha.xml another.rss" feedbib --feeds a
expect "alpha.xml another.rss" feedbib --feeds = a
expect "feeds" feedbib --cite --cache f
expect "--enrich" feedbib --cite --en
expect "" feedbib --cite --enrich --mailto j
expect "30" feedbib --timeout 3
expect "1G" feedbib --max-size = 1
expect "feeds" feedbib fe
# After "--" every word is a feed, even one that looks like an option.
expect "--cite.xml" feedbib -- --ci
expect "--cite.xml" feedbib --pubmed -- a.xml --c

if ! head -n 1 "$zsh_file" | grep -qx '#compdef feedbib'; then
    echo "$zsh_file does not start with '#compdef feedbib'" >&2
    failures=$((failures + 1))
fi
if ! zsh -n "$zsh_file"; then
    echo "$zsh_file is not valid zsh" >&2
    failures=$((failures + 1))
fi

if [ $failures -ne 0 ]; then
    exit 1
fi
echo "completion: bash offers what it should on $checks command lines; the zsh file is valid zsh"
