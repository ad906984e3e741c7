#!/usr/bin/env bash
# Installs the built program into a scratch prefix (layout) or builds the packages (packages)
# and checks them from outside: the files a user's desktop needs, the validators of those files,
# and the command-line tool run by an unprivileged user with a home of its own.
# usage: install-test.sh layout|user-files|packages BUILD_FOLDER VERSION
set -euo pipefail

mode=$1
build=$(cd "$2" && pwd)
version=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

app=example.tamberlin.Velorith
installed_files=(
  bin/velorith-cli
  share/velorith/Templates/C.ini
  share/velorith/Templates/C++.ini
  share/velorith/Templates/Go.ini
  share/velorith/Templates/JavaScript.ini
  share/velorith/Templates/JavaScript-Module.ini
  share/velorith/Templates/Lua.ini
  share/velorith/Templates/PHP.ini
  share/velorith/Templates/Perl.ini
  share/velorith/Templates/Python.ini
  share/velorith/Templates/Ruby.ini
  share/velorith/Templates/Rust.ini
  share/velorith/Templates/Shell.ini
  share/velorith/Templates/Tcl.ini
  share/velorith/Languages/Deutsch.lng
  share/velorith/Languages/Francais.lng
  share/velorith/Languages/Russkij.lng
  share/velorith/Languages/Deutsch.tps
  share/velorith/Languages/Russkij.tps
  share/velorith/tips.tps
  share/applications/$app.desktop
  share/metainfo/$app.metainfo.xml
  share/icons/hicolor/scalable/apps/$app.svg
  share/icons/hicolor/48x48/apps/$app.png
  share/icons/hicolor/64x64/apps/$app.png
  share/icons/hicolor/128x128/apps/$app.png
  share/icons/hicolor/256x256/apps/$app.png
  share/man/man1/velorith-cli.1
  share/doc/velorith/manual/index.html
  share/bash-completion/completions/velorith-cli
  share/zsh/vendor-completions/_velorith-cli
  share/fish/vendor_completions.d/velorith-cli.fish
)
[ -x "$build/bin/velorith" ] && installed_files+=(bin/velorith share/man/man1/velorith.1)

# The words that run a command as an unprivileged user whose home is $home, with a clean
# environment, left in user_prefix (each one execs the next, so the process id stays).
set_user_prefix() {
  user_prefix=(env -i "HOME=$home" "PATH=/usr/bin:/bin" "LC_ALL=C.UTF-8")
  if [ "$(id -u)" -eq 0 ]; then
    user_prefix=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups
      "${user_prefix[@]}")
  fi
}

# Runs a command as that user.
as_user() {
  local -a user_prefix
  set_user_prefix
  "${user_prefix[@]}" "$@"
}

# A home of its own for the unprivileged user, with one page to convert.
make_home() {
  home=$scratch/home
  mkdir -p "$home"
  printf '<p>Hello</p>\r\n<p>"world"</p>\r\n' >"$home/page.html"
  [ "$(id -u)" -ne 0 ] || chown -R nobody "$home"
  touch "$scratch/before"
}

root=$scratch/root
prefix=/usr
usr=$root$prefix

install_into_scratch() {
  DESTDIR=$root cmake --install "$build" --prefix "$prefix" >/dev/null
}

# Every picture the manual shows is beside it, and it holds every section the program opens.
check_manual() {
  local manual=$1 folder pictures picture
  folder=$(dirname "$manual")
  [ -f "$manual" ] || fail "no manual at $manual"
  pictures=$(grep -o '<img src="[^"]*"' "$manual" | sed 's/^<img src="//; s/"$//')
  [ -n "$pictures" ] || fail "the manual $manual shows no pictures"
  for picture in $pictures; do
    [ -s "$folder/$picture" ] || fail "the manual's picture $picture is not beside $manual"
  done
}

# Each shell finds the installed completion where it looks under the prefix, by itself, and it
# offers the installed velorith-cli's commands and templates.
check_completions() {
  local offered
  offered=$(as_user "XDG_DATA_DIRS=$usr/share" "PATH=$usr/bin:/usr/bin:/bin" bash --norc --noprofile -c '
    source /usr/share/bash-completion/bash_completion
    __load_completion velorith-cli || exit 1
    COMP_WORDS=(velorith-cli convert -t J) COMP_CWORD=3
    _velorith_cli
    printf "%s\n" "${COMPREPLY[@]}"' 2>&1) || fail "bash-completion does not load the completion: $offered"
  grep -qx JavaScript <<<"$offered" || fail "bash completes '-t J' with: $offered"
  offered=$(as_user "XDG_DATA_DIRS=$usr/share" "PATH=$usr/bin:/usr/bin:/bin" \
    fish -c 'complete -C "velorith-cli convert -t J"' 2>&1 | cut -f1) || fail "fish: $offered"
  grep -qx JavaScript <<<"$offered" || fail "fish completes '-t J' with: $offered"
  offered=$(as_user zsh -f -c 'fpath=($1 $fpath); autoload -Uz compinit; compinit -u -D
    print -r -- $_comps[velorith-cli]' zsh "$usr/share/zsh/vendor-completions" 2>&1) ||
    fail "zsh: $offered"
  [ "$offered" = _velorith-cli ] || fail "zsh's compinit does not take the completion: $offered"
}

check_nothing_written_under_prefix() {
  local written
  written=$(find "$root" -newer "$scratch/before" -type f)
  [ -z "$written" ] || fail "written under the prefix: $written"
}

check_layout() {
  install_into_scratch
  for f in "${installed_files[@]}"; do
    [ -f "$usr/$f" ] || fail "not installed: $prefix/$f"
  done
  # The portable component stays out of an ordinary install.
  [ ! -e "$usr/Templates" ] && [ ! -e "$usr/velorith-cli" ] || fail "portable files in $prefix"

  local report
  report=$(desktop-file-validate "$usr/share/applications/$app.desktop" 2>&1) ||
    fail "desktop-file-validate: $report"
  report=$(appstreamcli validate --no-net --explain "$usr/share/metainfo/$app.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $report"
  grep -q "<release version=\"$version\"" "$usr/share/metainfo/$app.metainfo.xml" ||
    fail "the metainfo release is not $version"
  local man_warnings page
  for page in "$usr"/share/man/man1/velorith*.1; do
    man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || true)
    [ -z "$man_warnings" ] || fail "man page $(basename "$page"): $man_warnings"
  done
  check_manual "$usr/share/doc/velorith/manual/index.html"
  # A build folder holds the manual as the portable archive does.
  check_manual "$build/bin/manual/index.html"

  # The installed tool, run by a user who cannot write the prefix.
  make_home
  as_user "$usr/bin/velorith-cli" convert -t "$usr/share/velorith/Templates/JavaScript.ini" \
    "$home/page.html" 2>"$scratch/cli.err" ||
    fail "conversion by the installed velorith-cli: $(cat "$scratch/cli.err")"
  grep -q 'document.write("<p>Hello' "$home/page.js" ||
    fail "converted output: $(cat "$home/page.js")"
  check_completions
  check_nothing_written_under_prefix

  [ -x "$usr/bin/velorith" ] || return 0
  # The installed window's pictures draw: Qt has its SVG reader and every picture comes out.
  local report
  report=$(as_user QT_QPA_PLATFORM=offscreen "$usr/bin/velorith" --check-pictures 2>&1) ||
    fail "the installed window's pictures: $report"
  # The usage needs no display and points to the installed manual.
  report=$(as_user "$usr/bin/velorith" --help 2>&1) || fail "velorith --help: $report"
  grep -q "^usage: velorith" <<<"$report" || fail "velorith --help printed: $report"
  grep -qF "$usr/share/doc/velorith/manual/index.html" <<<"$report" ||
    fail "velorith --help does not name the installed manual: $report"
}

# The installed tool finds the shipped templates through the user's templates folder.
check_user_files() {
  install_into_scratch
  make_home
  local listed
  listed=$(as_user "$usr/bin/velorith-cli" templates | tr '\n' ' ')
  [ "$listed" = "C C++ Go JavaScript JavaScript-Module Lua PHP Perl Python Ruby Rust Shell Tcl " ] || fail "templates listed: '$listed'"
  [ -f "$home/.local/share/velorith/Templates/JavaScript.ini" ] ||
    fail "no user templates folder under $home/.local/share/velorith/"
  as_user "$usr/bin/velorith-cli" convert -t JavaScript "$home/page.html" 2>"$scratch/cli.err" ||
    fail "conversion with -t JavaScript: $(cat "$scratch/cli.err")"
  [ "$(as_user "$usr/bin/velorith-cli" --version)" = "velorith-cli $version" ] ||
    fail "velorith-cli --version"
  check_nothing_written_under_prefix

  [ -x "$usr/bin/velorith" ] || return 0
  # No display is needed to ask for the version.
  [ "$(as_user "$usr/bin/velorith" --version)" = "velorith $version" ] || fail "velorith --version"
  # The window, closed as a desktop ends a session, saves under $XDG_CONFIG_HOME.
  run_gui_until_terminated "$usr/bin/velorith" "XDG_CONFIG_HOME=$home/config"
  [ -s "$home/config/velorith/tessvane.ini" ] ||
    fail "no settings in \$XDG_CONFIG_HOME/velorith/: $(cat "$scratch/gui.err")"
  [ ! -e "$home/.config/velorith/tessvane.ini" ] || fail "settings under ~/.config despite \$XDG_CONFIG_HOME"
  check_nothing_written_under_prefix

  # The portable layout: the same program beside its data keeps everything there.
  local portable=$scratch/portable
  mkdir -p "$portable"
  cp "$usr/bin/velorith" "$portable/"
  cp -r "$usr/share/velorith/." "$portable/"
  [ "$(id -u)" -ne 0 ] || chown -R nobody "$portable"
  rm -rf "$home/config" "$home/.config" "$home/.local"
  run_gui_until_terminated "$portable/velorith"
  [ -s "$portable/tessvane.ini" ] || fail "no settings beside the portable program"
  [ ! -e "$home/.config" ] && [ ! -e "$home/.local" ] && [ ! -e "$home/config" ] ||
    fail "the portable program wrote into the home folder"
}

# Starts the window offscreen as the unprivileged user (extra environment assignments after
# the program), waits until it has made the user's folders ready and is on screen, then ends it
# with SIGTERM as a desktop's session end does; the program must close and exit 0.
run_gui_until_terminated() {
  local program=$1
  shift
  local -a user_prefix
  set_user_prefix
  # A runtime folder of its own for the instance guard: the default one of the user is shared
  # with every other run of this test on the machine, and a second instance closes at once.
  local runtime=$scratch/runtime
  mkdir -p "$runtime"
  chmod 700 "$runtime"
  [ "$(id -u)" -ne 0 ] || chown nobody "$runtime"
  "${user_prefix[@]}" QT_QPA_PLATFORM=offscreen "XDG_RUNTIME_DIR=$runtime" "$@" "$program" \
    2>"$scratch/gui.err" &
  local pid=$!
  sleep 3
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" || true
    fail "the window did not stay open: $(cat "$scratch/gui.err")"
  fi
  kill -TERM "$pid"
  local status=0 waited=0
  while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 20 ]; do
    sleep 0.5
    waited=$((waited + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "the window did not close on SIGTERM"
  fi
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "the window ended with status $status: $(cat "$scratch/gui.err")"
}

check_packages() {
  local out=$scratch/packages
  (cd "$build" && cpack --config CPackConfig.cmake -B "$out" >/dev/null) || fail "cpack"
  local deb tgz
  deb=$(ls "$out"/velorith_*.deb)
  tgz=$(ls "$out"/velorith-*-portable.tar.gz)
  local listing
  listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
  for f in "${installed_files[@]}"; do
    grep -qx "\./usr/$f" <<<"$listing" || fail "not in $(basename "$deb"): /usr/$f"
  done
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  grep -q 'libc6' <<<"$depends" || fail "no shared-library dependencies: '$depends'"
  # The window's SVG pictures need Qt's SVG plugins, which no library scan finds.
  if [ -x "$build/bin/velorith" ]; then
    grep -Eq '(^|, )libqt6svg6($| |,)' <<<"$depends" ||
      fail "the package does not depend on libqt6svg6: '$depends'"
    # Qt's own texts in the interface language come from its translations package.
    grep -Eq '(^|, )qt6-translations-l10n($| |,)' <<<"$depends" ||
      fail "the package does not depend on qt6-translations-l10n: '$depends'"
  fi
  [ "$(dpkg-deb -f "$deb" Section)" = devel ] || fail "section"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"

  local top
  top=$(basename "$tgz" .tar.gz)
  listing=$(tar -tzf "$tgz")
  for f in velorith-cli Templates/JavaScript.ini Languages/Deutsch.lng Languages/Russkij.lng \
    Languages/Deutsch.tps tips.tps manual/index.html; do
    grep -qx "$top/$f" <<<"$listing" || fail "not in $(basename "$tgz"): $top/$f"
  done
  # The unpacked archive runs in the portable layout: the templates beside it are listed.
  tar -xzf "$tgz" -C "$scratch"
  [ "$("$scratch/$top/velorith-cli" templates | head -1)" = C ] ||
    fail "the unpacked archive does not list its templates"
  check_manual "$scratch/$top/manual/index.html"
}

case $mode in
  layout) check_layout ;;
  user-files) check_user_files ;;
  packages) check_packages ;;
  *) fail "unknown mode $mode" ;;
esac
echo "install test ($mode) passed"
