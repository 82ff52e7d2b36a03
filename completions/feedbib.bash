# Bash completion for feedbib(1): its options, a file after --known or
# --feeds, -o/--output or --update, a format after --format, a rule
# after --title-case, patterns after --keys, a number after -j/--jobs,
# --timeout, --max-time and --max-size, and file names for the feeds.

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

    # Bash splits "--known=FILE" and "--jobs=N" at the "=": the option is
    # the word before the "=", the value the word after it.
    local option=$prev
    if [[ $cur == = && ( $prev == --known || $prev == --feeds || $prev == --output || $prev == --update || $prev == --cache || $prev == --format || $prev == --title-case || $prev == --keys || $prev == --jobs || $prev == --timeout || $prev == --max-time || $prev == --max-size || $prev == --crossref-api || $prev == --datacite-api || $prev == --pubmed-api || $prev == --ncbi-api-key || $prev == --mailto ) ]]; then
        cur=
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        option=${COMP_WORDS[COMP_CWORD - 2]}
    fi

    case $option in
        --known | --feeds | -o | --output | --update)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return 0
            ;;
        --format)
            mapfile -t COMPREPLY < <(compgen -W "bibtex biblatex csl-json ris" -- "$cur")
            return 0
            ;;
        --title-case)
            mapfile -t COMPREPLY < <(compgen -W "style keep" -- "$cur")
            return 0
            ;;
        --keys)
            # The default pattern and a few others; any pattern is welcome.
            mapfile -t COMPREPLY < <(compgen -W "{family}{year}{word} {family}{year}{words2} {family}{year}{journal}{page}" -- "$cur")
            return 0
            ;;
        --cache)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            return 0
            ;;
        --crossref-api | --datacite-api | --pubmed-api | --ncbi-api-key | --mailto)
            # A URL, a key or an address: nothing to offer.
            return 0
            ;;
        -j | --jobs)
            # A number of transfers: offer a few, any other is welcome too.
            mapfile -t COMPREPLY < <(compgen -W "1 2 4 8 16 32" -- "$cur")
            return 0
            ;;
        --timeout)
            mapfile -t COMPREPLY < <(compgen -W "5 10 30 60 120" -- "$cur")
            return 0
            ;;
        --max-time)
            mapfile -t COMPREPLY < <(compgen -W "60 300 600 1800" -- "$cur")
            return 0
            ;;
        --max-size)
            mapfile -t COMPREPLY < <(compgen -W "64M 256M 1G 4G" -- "$cur")
            return 0
            ;;
    esac

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "--pubmed --cite --known --format --title-case --keys -o --output --update --cache --no-cache --readd --enrich --crossref-api --datacite-api --pubmed-api --ncbi-api-key --mailto --feeds --jobs -j --timeout --max-time --max-size -q --quiet -v --verbose -- --help -h --version -V" -- "$cur")
        return 0
    fi

    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    return 0
}

complete -F _feedbib feedbib
