# Bash completion of qhltool: its commands, the help files they take, render's
# options and their values, and the picture render writes.
_qhltool() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local command="" words=0 i
    COMPREPLY=()
    # The command is the first word that is no option; count the words after it.
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
        --) ;;
        --width | --height | --top) ((i++)) ;;
        -*) ;;
        *) if [[ -z $command ]]; then command=${COMP_WORDS[i]}; else ((words++)); fi ;;
        esac
    done
    case $prev in
    --width | --height) COMPREPLY=($(compgen -W "320 640 800 1024" -- "$cur")); return ;;
    --top) COMPREPLY=($(compgen -W "0" -- "$cur")); return ;;
    esac
    if [[ $cur == -* ]]; then
        local options="--help -h --version --"
        [[ $command == render ]] && options="$options --width --height --top"
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "topics rebuild check render" -- "$cur"))
        return
    fi
    # FILE first: help files and folders; render then takes TOPIC and OUT.png.
    local pattern='!*.qhl'
    if [[ $command == render ]]; then
        case $words in
        1) return ;;              # a topic number or title
        2) pattern='!*.png' ;;
        0) ;;
        *) return ;;
        esac
    elif ((words > 0)); then
        return
    fi
    COMPREPLY=($(compgen -f -X "$pattern" -- "$cur") $(compgen -d -- "$cur"))
    compopt -o filenames 2>/dev/null
}
complete -F _qhltool qhltool
