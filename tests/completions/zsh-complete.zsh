#!/usr/bin/env zsh
# Types a command line and Tab into an interactive zsh whose completion system (compinit) finds
# the shipped _velorith-cli on $fpath, and prints what it offers, one per line.
# usage: zsh -f zsh-complete.zsh COMPLETIONS_FOLDER LINE
zmodload zsh/zpty || exit 2
local scripts=$1 line=$2

zpty velorith zsh -f -i
# Every candidate the completion functions add is printed between two NUL lines, with the
# folder prefix _files gives it, and the shell ends once the completion is done.
zpty -w velorith "fpath=(${(q)scripts} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w velorith 'velorith_mark() { print -n $'"'"'\0'"'"' }'
zpty -w velorith 'compprefuncs=(velorith_mark); comppostfuncs=(velorith_mark exit)'
zpty -w velorith 'compadd() {
  if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return; fi
  local -a hits; local prefix= i=1
  builtin compadd -O hits "$@"
  while (( i <= $# )); do
    case ${@[i]} in
      --) break ;;
      -[pP]) prefix+=${@[i+1]}; (( i += 2 )) ;;
      -[pP]?*) prefix+=${@[i]#-?}; (( i += 1 )) ;;
      -[SsiIWdJVXxrRDOAEFMo]) (( i += 2 )) ;;
      *) (( i += 1 )) ;;
    esac
  done
  (( $#hits )) && print -rl -- "velorith-hit:$prefix"${^hits}
  builtin compadd "$@"
}'
zpty -w velorith "bindkey '^I' complete-word"
zpty -n -w velorith "$line"$'\t'

local output chunk
local -i deadline=$(( SECONDS + 20 ))
while (( SECONDS < deadline )); do
  zpty -r -t velorith chunk && output+=$chunk || sleep 0.05
  [[ $output == *$'\0'*$'\0'* ]] && break
done
zpty -d velorith
[[ $output == *$'\0'*$'\0'* ]] || { print -u2 "zsh did not finish completing '$line'"; exit 1 }
output=${output#*$'\0'}
output=${output%$'\0'*}
local row
for row in ${(f)output//$'\r'/}; do
  [[ $row == velorith-hit:* ]] && print -r -- ${row#velorith-hit:}
done
exit 0
