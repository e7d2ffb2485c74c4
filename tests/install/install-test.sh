#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the installed tree elsewhere and checks that
# the program runs from there, from another working folder, with its own resources and desktop
# files, that it keeps its saves in the per-user data folder, and that --resources overrides what
# it finds. The build tree's program is checked the same way.
#   install-test.sh BUILD_DIR SOURCE_DIR APP_ID "ICON SIZES" [sanitized]
set -euo pipefail
build=$1 source=$2 id=$3 sizes=$4 sanitized=${5:-}
cmake_cmd=${CMAKE_COMMAND:-cmake}

# shellcheck source=tests/install/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
scratch install

# run NAME PROGRAM ARGS...: runs the program headless from an empty working folder, with a home and
# data folder of its own; status in $status, output in $work/NAME.out and $work/NAME.err.
run() {
  local name=$1
  shift
  mkdir -p "$work/cwd-$name" "$work/home-$name"
  status=0
  (cd "$work/cwd-$name" &&
    env HOME="$work/home-$name" XDG_DATA_HOME="$work/home-$name/data" SDL_VIDEODRIVER=offscreen \
      SDL_AUDIODRIVER=dummy "$@" >"$work/$name.out" 2>"$work/$name.err") || status=$?
}
says() { grep -qF -- "$2" "$work/$1.err"; }
empty_folder() { [[ -z "$(ls -A "$1")" ]]; }
png_size() { # the width and height from a PNG's header, as "WxH"
  local b
  read -ra b <<<"$(od -An -tu1 -j16 -N8 "$1")"
  echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}

"$cmake_cmd" --install "$build" --prefix "$work/prefix" >"$work/install.log" ||
  {
    cat "$work/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
  }
# Where the build put it is of no use to the installed program: it runs from somewhere else.
mv "$work/prefix" "$work/moved"
prefix=$work/moved
sleep 1 # file times have a resolution of one second on some file systems
touch "$work/installed.stamp"
program=$prefix/bin/kolvina

check "the program is installed" test -x "$program"
check "the resources are installed" test -f "$prefix/share/kolvina/settings.json"
check "the desktop entry is installed" test -f "$prefix/share/applications/$id.desktop"
check "the metainfo is installed" test -f "$prefix/share/metainfo/$id.metainfo.xml"
check "the scalable icon is installed" test -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg"
check "the manual page kolvina(6) is installed" test -s "$prefix/share/man/man6/kolvina.6.gz"
# Every flag of --help is in it, and man reads it without a warning.
LC_ALL=C.UTF-8 MANWIDTH=120 man -l --warnings "$prefix/share/man/man6/kolvina.6.gz" >"$work/man.txt" 2>"$work/man.err" || true
check "... and man renders it without a warning" test ! -s "$work/man.err"
[[ -s $work/man.err ]] && cat "$work/man.err" >&2
for flag in $("$prefix/bin/kolvina" --help | grep -oE '^  --[a-z-]+'); do
  check "... with $flag" grep -qF -- "$flag" "$work/man.txt"
done
check "the bash completion is installed" test -s "$prefix/share/bash-completion/completions/kolvina"
check "... and loads" bash -c 'source "$1" && complete -p kolvina >/dev/null' _ "$prefix/share/bash-completion/completions/kolvina"
check "the copyright and change log are installed" test -s "$prefix/share/doc/kolvina/copyright" -a -s "$prefix/share/doc/kolvina/changelog.gz"
# The desktop entry speaks every language of the game's table.
desktop=$prefix/share/applications/$id.desktop
for code in $(head -1 "$source/resources/binaryData/localization.txt" | tr -d '\r' | cut -d'|' -f3- | tr '|' ' '); do
  case $code in zh-Hans) locale=zh_CN ;; zh-Hant) locale=zh_TW ;; *) locale=$code ;; esac
  for key in Name GenericName Comment Keywords; do
    grep -q "^$key\[$locale\]=." "$desktop" || fail "the desktop entry has no $key[$locale] ($code)"
  done
done
echo "ok: the installed desktop entry has Name, GenericName, Comment and Keywords in every language"
for s in $sizes; do
  png=$prefix/share/icons/hicolor/${s}x${s}/apps/$id.png
  if [[ -f "$png" ]]; then
    check "the ${s}x${s} icon is ${s}x${s} pixels" test "$(png_size "$png")" = "${s}x${s}"
  else
    fail "no ${s}x${s} icon"
  fi
done
check "the installed desktop entry, metainfo and icon agree (appstreamcli validate-tree)" \
  appstreamcli validate-tree --no-net --pedantic "$prefix"
# A sanitizer build keeps the source files' paths for its reports (the compiler does not shorten
# those); it is a developer's build, never one to hand out.
if [[ $sanitized != sanitized ]]; then
  for dir in "$source" "$build"; do
    check "the program has no path of the build machine in it ($dir)" \
      bash -c '! grep -qaF -- "$1" "$2"' _ "$(realpath "$dir")" "$program"
  done
fi

run installed "$program" --headless --frames 30
check "the installed program runs 30 frames and exits 0" test "$status" = 0
[[ $status == 0 ]] || cat "$work/installed.err" >&2
check "its saves are in the per-user data folder" test -f "$work/home-installed/data/kolvina/preferences.sqlite"
check "it writes nothing in its working folder" empty_folder "$work/cwd-installed"
changed=$(find "$prefix" -newer "$work/installed.stamp")
check "it writes nothing in the installed tree${changed:+ (it wrote $changed)}" test -z "$changed"

run from-build "$build/app/kolvina" --headless --frames 30
check "the build tree's program runs 30 frames and exits 0" test "$status" = 0
[[ $status == 0 ]] || cat "$work/from-build.err" >&2
check "its saves are in the per-user data folder too" test -f "$work/home-from-build/data/kolvina/preferences.sqlite"

# --resources wins over what either program would find: a copy whose table has two languages.
cp -r "$source/resources" "$work/two-languages"
table=$work/two-languages/binaryData/localization.txt
cut -d'|' -f1-3 "$table" >"$table.new" && mv "$table.new" "$table"
for p in "$program" "$build/app/kolvina"; do
  run override "$p" --headless --frames 2 --resources "$work/two-languages" --lang de
  check "--resources DIR is read first ($p): de is not in its table" test "$status" = 2
  check "... and the codes it knows are listed" says override "the known codes are en, fr"
  run override-fr "$p" --headless --frames 2 --resources "$work/two-languages" --lang fr
  check "... fr is ($p)" test "$status" = 0
done
run override-missing "$program" --headless --frames 2 --resources "$work/no-such-folder"
check "a --resources folder that is not there stops the program with status 1" test "$status" = 1
check "... naming the folder" says override-missing "$work/no-such-folder"

# Without its share folder the installed program has nothing to fall back on: it says so.
mv "$prefix/share/kolvina" "$work/kolvina-share"
run no-resources "$program" --headless --frames 2
check "the installed program without its resources exits 1" test "$status" = 1
check "... naming where it looked" says no-resources "$prefix/share/kolvina"
check "... having written nothing" test ! -e "$work/home-no-resources/data"

verdict "install test"
