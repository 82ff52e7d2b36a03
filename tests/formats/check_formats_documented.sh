#!/usr/bin/env bash
# Checks that every format of the format table, as print_formats lists
# them, is named by --help, the manual page, the README and both shell
# completions, and that the manual page and the README give each of its
# extensions:
#   check_formats_documented.sh PRINT_FORMATS FEEDBIB MAN_PAGE README COMPLETIONS_DIR
set -euo pipefail

print_formats=${1:?usage: check_formats_documented.sh PRINT_FORMATS FEEDBIB MAN_PAGE README COMPLETIONS_DIR}
feedbib=${2:?}
man_page=${3:?}
readme=${4:?}
completions=${5:?}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$print_formats" > "$scratch/formats"
if [ ! -s "$scratch/formats" ]; then
    echo "the format table has no format" >&2
    exit 1
fi
"$feedbib" --help > "$scratch/help"
LC_ALL=C MANWIDTH=80 man -l "$man_page" 2> /dev/null | col -bx > "$scratch/page"

# Whether FILE holds WORD as a word of its own: neither letter, digit nor
# dash right before or after it.
has_word() {
    local word=$1 file=$2
    grep -Eq -- "(^|[^[:alnum:]-])${word//./\\.}([^[:alnum:]-]|\$)" "$file"
}

missing=0
while read -r name extensions; do
    for place in "$scratch/help" "$scratch/page" "$readme" "$completions/_feedbib" "$completions/feedbib.bash"; do
        if ! has_word "$name" "$place"; then
            echo "format $name: not named in $place" >&2
            missing=1
        fi
    done
    for extension in $extensions; do
        for place in "$scratch/page" "$readme"; do
            if ! has_word "$extension" "$place"; then
                echo "format $name: its extension $extension not given in $place" >&2
                missing=1
            fi
        done
    done
done < "$scratch/formats"
exit "$missing"
