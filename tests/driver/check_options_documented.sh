#!/usr/bin/env bash
# Checks that every option word the command-line parser knows, as
# knownOptions() lists them, is shown by --help, described in the OPTIONS
# section of the manual page and offered by the shell completions:
#   check_options_documented.sh PRINT_KNOWN_OPTIONS FEEDBIB MAN_PAGE COMPLETIONS_DIR
# An option counts as present only as a word of its own: "--" inside
# "--pubmed", or "-j" inside "-jobs", does not count.
set -euo pipefail

print_options=${1:?usage: check_options_documented.sh PRINT_KNOWN_OPTIONS FEEDBIB MAN_PAGE COMPLETIONS_DIR}
feedbib=${2:?}
man_page=${3:?}
completions=${4:?}

options=$("$print_options")
if [ -z "$options" ]; then
    echo "knownOptions() lists no option" >&2
    exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$feedbib" --help > "$scratch/help"

# The page as a reader sees it, in plain ASCII (no bold by overstriking,
# no typographic hyphens), and its OPTIONS section: from that heading to
# the next one, headings being the lines that start in the first column.
LC_ALL=C MANWIDTH=80 man -l "$man_page" 2> "$scratch/man.err" | col -bx > "$scratch/page"
if [ -s "$scratch/man.err" ] || [ ! -s "$scratch/page" ]; then
    echo "man -l $man_page does not render: $(cat "$scratch/man.err")" >&2
    exit 1
fi
awk '/^[^ ]/ { inside = ($0 == "OPTIONS") ; next } inside' "$scratch/page" > "$scratch/options-section"
if [ ! -s "$scratch/options-section" ]; then
    echo "the manual page has no OPTIONS section" >&2
    exit 1
fi

# Whether FILE holds OPTION as a word of its own: neither letter, digit nor
# dash right before or after it.
has_word() {
    local option=$1 file=$2
    # The option as an extended regular expression: its dashes are plain.
    grep -Eq -- "(^|[^[:alnum:]-])${option}([^[:alnum:]-]|\$)" "$file"
}

# What the bash completion offers for a word that is just "-": every
# option, one a line.
bash --norc --noprofile -c '
    source "$1"
    COMP_WORDS=(feedbib -)
    COMP_CWORD=1
    _feedbib feedbib - feedbib
    printf "%s\n" "${COMPREPLY[@]}"' completion "$completions/feedbib.bash" > "$scratch/bash-offers"

failures=0
count=0
while IFS= read -r option; do
    count=$((count + 1))
    if ! [[ $option =~ ^-[-[:alnum:]]*$ ]]; then
        echo "knownOptions() lists '$option', which is not an option word" >&2
        failures=$((failures + 1))
        continue
    fi
    has_word "$option" "$scratch/help" || { echo "feedbib --help does not show $option" >&2; failures=$((failures + 1)); }
    has_word "$option" "$scratch/options-section" ||
        { echo "the OPTIONS section of $man_page does not describe $option" >&2; failures=$((failures + 1)); }
    grep -qxF -- "$option" "$scratch/bash-offers" ||
        { echo "the bash completion does not offer $option for '-'" >&2; failures=$((failures + 1)); }
    # zsh's _arguments -S handles "--" itself; every other option is listed.
    if [ "$option" != "--" ]; then
        has_word "$option" "$completions/_feedbib" ||
            { echo "the zsh completion does not offer $option" >&2; failures=$((failures + 1)); }
    fi
done <<<"$options"

if [ $failures -ne 0 ]; then
    exit 1
fi
echo "all $count options of knownOptions() are in --help, the manual page and the completions"
