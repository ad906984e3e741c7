#!/usr/bin/env bash
# The Windows command-line tool, run under Wine, must write byte for byte what the Linux one
# writes, with the same exit status: every shipped template, clean-up on and off, file and
# text-block mode; pages to standard output (the line path), from standard input, and as a
# batch of files written beside their inputs (the streaming path), names outside ASCII among
# them; and seeded e-mail fragments.
# usage: equivalence.sh LINUX_CLI WINDOWS_CLI WINE SOURCE_DIR
set -euo pipefail
linux_cli=$1 windows_cli=$2 wine=$3 source=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each tool runs from a program folder of its own with the shipped templates beside it.
mkdir -p "$work/linux" "$work/windows" "$work/pages"
cp "$linux_cli" "$work/linux/velorith-cli"
cp "$windows_cli" "$work/windows/velorith-cli.exe"
cp -r "$source/data/Templates" "$work/linux/"
cp -r "$source/data/Templates" "$work/windows/"

# Pages with every line end, comments, blank rows, quotes and backslashes, bytes outside ASCII,
# a NUL that ends the text, no bytes at all, and one of several read pieces.
cd "$work/pages"
printf '<html>\r\n<!-- note -->\r\n<p class="a">It'\''s "quoted" \\ here</p>\r\n\r\n   \r\n<script>// x\r\n</script>\r\n</html>\r\n' \
  >crlf.html
printf '<p>one</p>\n\n<!-- two\nlines -->\n\t<b>$var @list %%hash</b>\n' >lf.html
printf '<p>old\rMac</p>\r<p>end</p>' >cr.html
printf '<p>caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xff\xfe</p>\n<?php echo 1; ?>\n' >bytes.html
printf '<p>before</p>\r\n<p>te\0xt</p>\r\nafter\r\n' >zero.html
: >empty.html
block=$(cat crlf.html lf.html cr.html bytes.html)
for ((i = 0; i < 4000; ++i)); do printf '%s\r\n' "$block"; done >big.html
pages=(crlf lf cr bytes zero empty big)
cp bytes.html "café.html"
cp lf.html "日本.html"

checked=0 failures=0
fail() {
  echo "DIFFERENT: $1"
  failures=$((failures + 1))
}
# Runs one tool (linux or windows) in the pages folder: stdin from $2, outputs to $work/$1.*.
run() {
  local side=$1 input=$2
  shift 2
  local status=0
  if [ "$side" = linux ]; then
    "$work/linux/velorith-cli" "$@" <"$input" >"$work/$side.out" 2>"$work/$side.err" || status=$?
  else
    "$wine" "$work/windows/velorith-cli.exe" "$@" <"$input" >"$work/$side.out" \
      2>"$work/$side.err" || status=$?
  fi
  echo "$status" >"$work/$side.status"
}
# Both tools on the same arguments: standard output and exit status must be equal.
compare() {  # name, standard input, then the arguments
  local name=$1 input=$2
  shift 2
  run linux "$input" "$@"
  run windows "$input" "$@"
  checked=$((checked + 1))
  # Every run here succeeds on Linux; two tools failing alike would prove nothing.
  if ! cmp -s "$work/linux.out" "$work/windows.out" ||
    ! cmp -s "$work/linux.status" "$work/windows.status" || [ "$(cat "$work/linux.status")" != 0 ]; then
    fail "$name (status $(cat "$work/linux.status") and $(cat "$work/windows.status"))"
    cmp "$work/linux.out" "$work/windows.out" || true
    head -c 400 "$work/windows.err"
  fi
}

for template in JavaScript PHP Perl Python Shell; do
  for cleanup in "" "--remove-comments --remove-empty-rows"; do
    for mode in "" "--block"; do
      options="-t $template $cleanup $mode"
      for page in "${pages[@]}"; do
        # shellcheck disable=SC2086 # the option lists split on purpose
        compare "$options $page.html" /dev/null convert $options -o - "$page.html"
      done
      # shellcheck disable=SC2086
      compare "$options standard input" big.html convert $options -o - -

      # The batch: every page written beside itself by each tool, in a folder of its own.
      for side in linux windows; do
        rm -rf "$work/batch-$side"
        mkdir "$work/batch-$side"
        cp ./*.html "$work/batch-$side/"
        # shellcheck disable=SC2086
        (cd "$work/batch-$side" && run "$side" /dev/null convert $options ./*.html)
      done
      checked=$((checked + 1))
      if ! diff -r "$work/batch-linux" "$work/batch-windows" >/dev/null ||
        ! cmp -s "$work/linux.status" "$work/windows.status" ||
        [ "$(cat "$work/linux.status")" != 0 ]; then
        fail "$options batch"
        diff -r --brief "$work/batch-linux" "$work/batch-windows" || true
        head -c 400 "$work/windows.err"
      fi
    done
  done
done

for seed in 0 1 12345 4294967295; do
  compare "email seed $seed" /dev/null email --seed "$seed" jo.e@mail.example.com
  compare "email seed $seed with options" /dev/null email --seed "$seed" --noscript \
    --subject "Grüße" --link-text "Write to me" jo.e@mail.example.com
done

echo "$((checked - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
