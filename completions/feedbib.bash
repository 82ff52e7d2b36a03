# Bash completion for feedbib(1): its options, a file after --known, a
# number after -j/--jobs, and file names for the feeds.

_feedbib() {
    local cur prev word
    COMPREPLY=()
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=
    if ((COMP_CWORD > 0)); then
        prev=${COMP_WORDS[COMP_CWORD - 1]}
    fi

    # After "--" every word is a feed.
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == -- ]]; then
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return 0
        fi
    done

    case $prev in
        --known)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return 0
            ;;
        -j | --jobs)
            # A number of transfers: offer a few, any other is welcome too.
            mapfile -t COMPREPLY < <(compgen -W "1 2 4 8 16 32" -- "$cur")
            return 0
            ;;
    esac

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "--pubmed --cite --known --jobs -j -- --help -h --version -V" -- "$cur")
        return 0
    fi

    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    return 0
}

complete -F _feedbib feedbib
