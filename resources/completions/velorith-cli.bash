# bash completion for velorith-cli                             -*- shell-script -*-
# Loaded on demand by bash-completion from share/bash-completion/completions/, or by hand:
#   source resources/completions/velorith-cli.bash

# The template names the typed velorith-cli lists, so a build folder's own templates are offered.
_velorith_cli_templates() {
    local program=$1
    [[ $program == "~/"* ]] && program=$HOME/${program#"~/"}
    "$program" templates </dev/null 2>/dev/null
}

# Adds the lines of compgen output to COMPREPLY whole, blanks in names included.
_velorith_cli_add() {
    local line
    while IFS= read -r line; do
        [[ -n $line ]] && COMPREPLY+=("$line")
    done
}

# Files a convert INPUT most likely is: .htm and .html pages and folders; every file when none
# of those match, since a file given by name is taken whatever its extension.
_velorith_cli_inputs() {
    local cur=$1 name
    local -a pages=()
    while IFS= read -r name; do
        if [[ -d $name ]]; then
            pages+=("$name")
        else
            case $name in
                *.[hH][tT][mM] | *.[hH][tT][mM][lL]) pages+=("$name") ;;
            esac
        fi
    done < <(compgen -f -- "$cur")
    if ((${#pages[@]})); then
        COMPREPLY+=("${pages[@]}")
    else
        _velorith_cli_add < <(compgen -f -- "$cur")
    fi
}

_velorith_cli() {
    COMPREPLY=()
    local cword=$COMP_CWORD
    local cur=${COMP_WORDS[cword]}
    local prev=
    ((cword > 0)) && prev=${COMP_WORDS[cword - 1]}
    local program=${COMP_WORDS[0]}

    if ((cword == 1)); then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
        else
            COMPREPLY=($(compgen -W 'check convert email templates' -- "$cur"))
        fi
        return
    fi

    local command=${COMP_WORDS[1]} options values
    case $command in
        convert)
            options='-t --template -o --output -d --output-dir -j --jobs -w --watch --block
                --remove-comments --remove-empty-rows --overwrite --skip-existing -u --update
                --files-from -0 --null -q --quiet -v --verbose -h --help'
            values='-t --template -o --output -d --output-dir -j --jobs --files-from'
            ;;
        check)
            options='-t --template --time-limit --verbose -h --help'
            values='-t --template --time-limit'
            ;;
        email)
            options='--link-text --subject --noscript --seed -h --help'
            values='--link-text --subject --seed'
            ;;
        templates)
            options='-h --help'
            values=
            ;;
        *) return ;;
    esac

    # The words before the cursor, read as the program reads them: an option's value is the next
    # word whatever it looks like, and after "--" every word is an INPUT.
    local i word operands_only= value_of=
    for ((i = 2; i < cword; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -n $value_of ]]; then
            value_of=
        elif [[ -n $operands_only ]]; then
            :
        elif [[ $word == -- ]]; then
            operands_only=1
        elif [[ " ${values//$'\n'/ } " == *" $word "* ]]; then
            value_of=$word
        fi
    done
    # bash splits "--template=PHP" at "=" into three words unless COMP_WORDBREAKS lacks it.
    local prefix=
    if [[ -z $operands_only ]]; then
        if [[ $cur == = && $prev == --* ]]; then
            value_of=$prev
            cur=
        elif [[ $prev == = ]] && ((cword >= 3)) && [[ ${COMP_WORDS[cword - 2]} == --* ]]; then
            value_of=${COMP_WORDS[cword - 2]}
        elif [[ -z $value_of && $cur == --*=* ]]; then
            value_of=${cur%%=*}
            prefix=${cur%%=*}=
            cur=${cur#*=}
        fi
    fi

    if [[ -n $value_of ]]; then
        case $value_of in
            -t | --template)
                compopt -o filenames 2>/dev/null
                _velorith_cli_add < <(_velorith_cli_templates "$program" |
                    while IFS= read -r word; do
                        [[ $word == "$cur"* ]] && printf '%s\n' "$word"
                    done)
                _velorith_cli_add < <(compgen -f -- "$cur")
                ;;
            -o | --output | --files-from)
                compopt -o filenames 2>/dev/null
                _velorith_cli_add < <(compgen -f -- "$cur")
                ;;
            -d | --output-dir)
                compopt -o filenames 2>/dev/null
                _velorith_cli_add < <(compgen -d -- "$cur")
                ;;
        esac
        # A number, seconds or a text: nothing to offer.
        if [[ -n $prefix ]]; then
            for i in "${!COMPREPLY[@]}"; do
                COMPREPLY[i]=$prefix${COMPREPLY[i]}
            done
        fi
        return
    fi

    if [[ -z $operands_only && $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    if [[ $command == convert ]]; then
        compopt -o filenames 2>/dev/null
        _velorith_cli_inputs "$cur"
    fi
}

complete -F _velorith_cli velorith-cli
