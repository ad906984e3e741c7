#!/usr/bin/env bash
# Completes a table of velorith-cli command lines in one shell with the shipped completion
# script loaded, in a folder of pages and folders, with the built velorith-cli on PATH (its
# Templates folder beside it) and a copy of it beside templates of its own.
# usage: completion-test.sh bash|fish|zsh COMPLETIONS_FOLDER VELORITH_CLI
set -euo pipefail

shell=$1
scripts=$(cd "$2" && pwd)
cli=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail_count=0
fail() {
  echo "FAIL: $*" >&2
  fail_count=$((fail_count + 1))
}

# Nothing the completion runs may touch the tester's home.
export HOME=$scratch/home
unset XDG_CONFIG_HOME XDG_DATA_HOME
mkdir -p "$HOME"
export PATH=$(dirname "$cli"):$PATH

# A velorith-cli of its own, portable beside two templates, one with a blank in its name.
own=$scratch/own
mkdir -p "$own/Templates"
cp "$cli" "$own/velorith-cli"
cp "$(dirname "$cli")/Templates/Go.ini" "$own/Templates/Go.ini"
cp "$(dirname "$cli")/Templates/PHP.ini" "$own/Templates/My Site.ini"

work=$scratch/work
mkdir -p "$work/site" "$work/out"
touch "$work/page.html" "$work/a.HTM" "$work/notes.txt" "$work/-odd.html" "$work/site/index.html"
cd "$work"

# Each row: command line (the cursor at its end) | has, lacks, only or none | the completions
# that must be there, must not be there, or are exactly all, separated by commas | the shells
# it holds for, when not all. Folders are compared without their trailing slash, values given
# as --option=VALUE without the option. zsh offers a command's options where it takes no
# INPUT, as its own commands do, and reads a word that starts with "-" as an option even
# after one that takes a value.
cases=$(cat <<EOF
velorith-cli |only|check,convert,email,templates
velorith-cli c|only|check,convert
velorith-cli -|only|--help,--version
velorith-cli --version |none|
velorith-cli bogus |none|
velorith-cli convert --|has|--template,--output,--output-dir,--jobs,--watch,--block,--remove-comments,--remove-empty-rows,--overwrite,--skip-existing,--update,--files-from,--null,--quiet,--verbose,--help
velorith-cli convert -|has|-t,-o,-d,-j,-w,-u,-0,-q,-v,-h
velorith-cli convert --o|only|--output,--output-dir,--overwrite
velorith-cli check -|only|-t,--template,--time-limit,--verbose,-h,--help
velorith-cli email -|only|--link-text,--subject,--noscript,--seed,-h,--help
velorith-cli templates -|only|-h,--help
velorith-cli convert -t |has|C,C++,Go,JavaScript,JavaScript-Module,Lua,PHP,Perl,Python,Ruby,Rust,Shell,Tcl,notes.txt,page.html
velorith-cli convert -t P|only|PHP,Perl,Python
velorith-cli convert --template=P|only|PHP,Perl,Python
velorith-cli convert --template Ja|only|JavaScript,JavaScript-Module
velorith-cli check -t Ja|only|JavaScript,JavaScript-Module
velorith-cli check -t Go -t R|only|Ruby,Rust
$own/velorith-cli convert -t |has|Go,My Site
$own/velorith-cli convert -t |lacks|C++,PHP,My,Site
velorith-cli convert -t Go |has|page.html,a.HTM,site,out
velorith-cli convert -t Go |lacks|notes.txt,Go,PHP
velorith-cli convert |has|page.html,a.HTM,site,out
velorith-cli convert |lacks|notes.txt,check,convert
velorith-cli convert no|only|notes.txt
velorith-cli convert site/|only|site/index.html
velorith-cli convert -o -t |has|page.html
velorith-cli convert -o -t |lacks|PHP,Go|bash fish
velorith-cli convert -- -|only|-odd.html
velorith-cli convert -o |has|notes.txt,page.html,site
velorith-cli convert --output=n|only|notes.txt
velorith-cli convert --files-from |has|notes.txt,page.html
velorith-cli convert -d |only|out,site
velorith-cli convert --output-dir=s|only|site
velorith-cli convert -j |none|
velorith-cli convert page.html -w -|has|-t,--template,--output-dir
velorith-cli check |none||bash fish
velorith-cli check |lacks|JavaScript,page.html,notes.txt
velorith-cli check --time-limit |none|
velorith-cli email |none|
velorith-cli email --seed |none|
velorith-cli email --link-text |none|
velorith-cli templates |none||bash fish
velorith-cli templates |lacks|page.html,C
EOF
)

# Prints the completions of one command line, one per line, as the shell offers them.
complete_bash() {
  local line=$1
  bash --norc --noprofile -c '
    source "$1/velorith-cli.bash"
    line=$2
    read -ra typed <<<"$line"
    [[ $line == *" " ]] && typed+=("")
    # bash breaks words at "=" too (COMP_WORDBREAKS).
    COMP_WORDS=()
    for word in "${typed[@]}"; do
      if [[ $word == --*=* ]]; then
        COMP_WORDS+=("${word%%=*}" "=" "${word#*=}")
      else
        COMP_WORDS+=("$word")
      fi
    done
    [[ ${COMP_WORDS[-1]} == "" && ${COMP_WORDS[-2]} == "=" && $line == *= ]] && unset "COMP_WORDS[-1]"
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    _velorith_cli
    ((${#COMPREPLY[@]} == 0)) || printf "%s\n" "${COMPREPLY[@]}"
  ' bash "$scripts" "$line"
}

complete_fish() {
  fish --no-config -c 'source $argv[1]/velorith-cli.fish; complete -C $argv[2]' "$scripts" "$1" |
    cut -f1
}

complete_zsh() {
  zsh -f "$here/zsh-complete.zsh" "$scripts" "$1"
}

checked=0
while IFS='|' read -r line kind expected shells; do
  [ -n "$line" ] || continue
  [ -z "$shells" ] || [[ " $shells " == *" $shell "* ]] || continue
  offered=$("complete_$shell" "$line" | sed -E 's|/$||; s|^--[a-z-]+=||' | sort -u) ||
    fail "'$line': the completion failed"
  IFS=, read -ra items <<<"$expected"
  shown=$(tr '\n' ',' <<<"$offered")
  case $kind in
    has | only)
      for item in "${items[@]}"; do
        grep -qxF -- "$item" <<<"$offered" || fail "'$line' does not offer '$item' (offers: $shown)"
      done
      if [ "$kind" = only ]; then
        [ "$(grep -c . <<<"$offered")" -eq "${#items[@]}" ] ||
          fail "'$line' offers more than '$expected': $shown"
      fi
      ;;
    lacks)
      for item in "${items[@]}"; do
        ! grep -qxF -- "$item" <<<"$offered" || fail "'$line' offers '$item' (offers: $shown)"
      done
      ;;
    none) [ -z "$offered" ] || fail "'$line' offers something: $shown" ;;
    *) fail "unknown kind '$kind'" ;;
  esac
  checked=$((checked + 1))
done <<<"$cases"

((fail_count == 0)) || {
  echo "$fail_count of the $shell completion checks failed" >&2
  exit 1
}
echo "$checked $shell completion cases passed"
