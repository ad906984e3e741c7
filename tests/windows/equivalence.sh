#!/usr/bin/env bash
# The Windows command-line tool, run under Wine, must write byte for byte what the Linux one
# writes: every shipped template, clean-up on and off, file and text-block mode, file names
# outside ASCII, and seeded e-mail fragments.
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

# Pages with every line end, comments, blank rows, quotes and backslashes, bytes outside ASCII.
printf '<html>\r\n<!-- note -->\r\n<p class="a">It'\''s "quoted" \\ here</p>\r\n\r\n   \r\n<script>// x\r\n</script>\r\n</html>\r\n' \
  >"$work/pages/crlf.html"
printf '<p>one</p>\n\n<!-- two\nlines -->\n\t<b>$var @list %%hash</b>\n' >"$work/pages/lf.html"
printf '<p>old\rMac</p>\r<p>end</p>' >"$work/pages/cr.html"
printf '<p>caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xff\xfe</p>\n<?php echo 1; ?>\n' >"$work/pages/bytes.html"

failures=0
compare() {  # name, then the arguments for both tools
  local name=$1
  shift
  (cd "$work/pages" && "$work/linux/velorith-cli" "$@" <"$work/pages/stdin" >"$work/linux.out" 2>"$work/linux.err") ||
    true
  (cd "$work/pages" && "$wine" "$work/windows/velorith-cli.exe" "$@" <"$work/pages/stdin" \
    >"$work/windows.out" 2>"$work/windows.err") || true
  if ! cmp -s "$work/linux.out" "$work/windows.out" || [ ! -s "$work/linux.out" ]; then
    echo "DIFFERENT: $name"
    cmp "$work/linux.out" "$work/windows.out" || true
    head -c 400 "$work/windows.err"
    failures=$((failures + 1))
  fi
}

cp "$work/pages/crlf.html" "$work/pages/stdin"
for template in JavaScript PHP Perl Python Shell; do
  for cleanup in "" "--remove-comments --remove-empty-rows"; do
    for mode in "" "--block"; do
      for page in crlf lf cr bytes; do
        # shellcheck disable=SC2086 # the option lists split on purpose
        compare "$template $cleanup $mode $page" convert -t "$template" $cleanup $mode -o - "$page.html"
      done
    done
  done
done

# Files written beside their inputs, with names outside ASCII, through each tool's own writer.
for name in "café" "日本"; do
  cp "$work/pages/bytes.html" "$work/pages/$name.html"
done
for side in linux windows; do
  mkdir -p "$work/$side-files"
  cp "$work/pages/café.html" "$work/pages/日本.html" "$work/$side-files/"
done
(cd "$work/linux-files" && "$work/linux/velorith-cli" convert -t PHP "café.html" "日本.html" 2>/dev/null)
(cd "$work/windows-files" && "$wine" "$work/windows/velorith-cli.exe" convert -t PHP "café.html" "日本.html" 2>/dev/null)
for name in "café.php" "日本.php"; do
  if ! cmp -s "$work/linux-files/$name" "$work/windows-files/$name"; then
    echo "DIFFERENT: written file $name"
    failures=$((failures + 1))
  fi
done

: >"$work/pages/stdin"
for seed in 0 1 12345 4294967295; do
  compare "email seed $seed" email --seed "$seed" jo.e@mail.example.com
  compare "email seed $seed with options" email --seed "$seed" --noscript --subject "Grüße" \
    --link-text "Write to me" jo.e@mail.example.com
done

checked=$((5 * 2 * 2 * 4 + 2 + 8))
echo "$((checked - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
