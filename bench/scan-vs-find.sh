#!/usr/bin/env bash
# Times the folder scan of "Add Folder" (and of velorith-cli convert FOLDER) against
#   find DIR -name '*.htm*' -printf '%s\n'
# on a generated tree of 50 000 files, and prints the ratio. Also times converting the tree
# with velorith-cli, for scale.
# usage: bench/scan-vs-find.sh [BUILD_DIR]   (default build/bench; configured and built here)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
# ccache only when it is there; a failing build shows its log.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELORITH_BUILD_BENCH=ON \
  -DVELORITH_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j 2 --target velorith_scan velorith-cli >"$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }
scan="$build/bin/velorith_scan"
cli="$build/bin/velorith-cli"

tree=$(mktemp -d "${TMPDIR:-/tmp}/velorith-scan-XXXXXX")
trap 'rm -rf "$tree"' EXIT

# 50 000 files in 2 500 folders (50 top folders, 50 subfolders each, 20 files per subfolder);
# three in five are HTML, a few with capital extensions, the rest other files of a site.
python3 - "$tree" <<'PY'
import os, random, sys
root = sys.argv[1]
rng = random.Random(3)
exts = [".htm", ".html", ".HTM", ".css", ".png"]
weights = [40, 17, 3, 20, 20]
for a in range(50):
    for b in range(50):
        d = os.path.join(root, f"Section{a:02d}", f"part{b:02d}")
        os.makedirs(d)
        for f in range(20):
            ext = rng.choices(exts, weights)[0]
            with open(os.path.join(d, f"page{f:02d}-{rng.randint(0, 99999)}{ext}"), "w") as out:
                out.write("<p>x</p>\n" * rng.randint(1, 20))
PY

# Best of five runs, in seconds, with warm caches.
best() {
  local best=
  for _ in 1 2 3 4 5; do
    local start=$EPOCHREALTIME
    "$@" >/dev/null
    local t
    t=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f", b - a }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  echo "$best"
}

"$scan" "$tree" >/dev/null
found=$(find "$tree" -name '*.htm*' -printf '%s\n' | wc -l)
listed=$("$scan" "$tree" | wc -l)
t_find=$(best find "$tree" -name '*.htm*' -printf '%s\n')
t_scan=$(best "$scan" "$tree")

template=$(mktemp "${TMPDIR:-/tmp}/velorith-tmpl-XXXXXX.ini")
printf '[VRT:TEMPLATE]\r\n\r\nFileExt=js\r\n\r\nStringBefore=document.write("\r\nStringAfter=");\r\nBeforeComment=// \r\n\r\nAddTop0=\r\n\r\nAddBottom0=\r\n\r\nAddToFile=0\r\nAddToBlock=0\r\n\r\nFind1=\\\r\nFind2="\r\nFind3=\r\nFind4=\r\nFind5=\r\n\r\nRepl1=\\\\\r\nRepl2=\\"\r\nRepl3=\r\nRepl4=\r\nRepl5=\r\n' >"$template"
start=$EPOCHREALTIME
"$cli" convert -t "$template" --overwrite "$tree" 2>/dev/null
t_convert=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f", b - a }')
rm -f "$template"

printf 'files in tree:           50000 (find matches %d, scan lists %d)\n' "$found" "$listed"
printf 'find -printf:            %.3f s\n' "$t_find"
printf 'ScanFolder (velorith):   %.3f s\n' "$t_scan"
printf 'ratio scan/find:         %.2f (aim: at most 3)\n' "$(awk -v a="$t_scan" -v b="$t_find" 'BEGIN { print a / b }')"
printf 'velorith-cli convert:    %.3f s for %d files\n' "$t_convert" "$listed"
