#!/usr/bin/env bash
# Makes the Debian package with cpack and checks it as a packager would: its name, that Depends
# names the package of every library the program is linked against, of every library it opens
# itself at run time and the font packages, that it holds the manual page, the completion, the
# translated desktop entry and the copyright, and that lintian finds no error in it.
#   debian-package-test.sh BUILD_DIR SOURCE_DIR VERSION APP_ID
set -euo pipefail
build=$1 source=$2 version=$3 id=$4
cpack_cmd=${CPACK_COMMAND:-cpack}

# shellcheck source=tests/install/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
scratch deb

# The staging folder goes under $work too, so runs of this test never share one.
(cd "$work" && "$cpack_cmd" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack -G DEB" >&2
  exit 1
}
arch=$(dpkg --print-architecture)
deb=$work/kolvina_${version}_${arch}.deb
[[ -f $deb ]] || {
  echo "FAIL: no kolvina_${version}_${arch}.deb; cpack made: $(ls "$work")" >&2
  exit 1
}
echo "ok: cpack -G DEB made $(basename "$deb")"

# The names of the packages in a Depends or Recommends field, without versions or alternatives.
names() { tr ',|' '\n\n' <<<"$1" | sed 's/(.*)//; s/^ *//; s/ *$//' | { grep -v '^$' || true; } | sort -u; }
depends=$(names "$(dpkg-deb -f "$deb" Depends)")
recommends=$(names "$(dpkg-deb -f "$deb" Recommends 2>/dev/null || true)")
in_depends() { grep -qxF -- "$1" <<<"$depends"; }
in_depends_or_recommends() { grep -qxF -- "$1" <<<"$depends" || grep -qxF -- "$1" <<<"$recommends"; }
check "the package is the game's" test "$(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version)" = "kolvina $version"

# The package of this machine's architecture that holds a library.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
package_of() {
  dpkg -S "*/$1" 2>/dev/null | grep -F "/$multiarch/" | sed -n '1s/:.*//p'
}

dpkg-deb -x "$deb" "$work/root"
program=$work/root/usr/games/kolvina
check "the program is in /usr/games" test -x "$program"
needed=$(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }')
check "the program is linked against libraries" test -n "$needed"
for lib in $needed; do
  pkg=$(package_of "$lib")
  if [[ -z $pkg ]]; then
    fail "no package of this machine holds $lib, which the program is linked against"
  else
    check "Depends has $pkg (linked: $lib)" in_depends "$pkg"
  fi
done
# What the engine opens itself (SDL_LoadObject) no scan of the program finds: the names are those
# of its run-time library loaders.
opened=$(sed -n 's/.*kSoname = "\([^"]*\)".*/\1/p' "$source"/engine/sdl/*.h | sort -u)
check "the engine's run-time libraries are found in its source" test -n "$opened"
for lib in $opened; do
  pkg=$(package_of "$lib")
  if [[ -z $pkg ]]; then
    fail "no package of this machine holds $lib, which the program opens at run time"
  else
    check "Depends (or Recommends, for what the game does without) has $pkg (opened: $lib)" \
      in_depends_or_recommends "$pkg"
  fi
done
# The faces the game prefers: DejaVu Sans for Latin and Cyrillic, WenQuanYi Micro Hei for CJK.
for pkg in fonts-dejavu-core fonts-wqy-microhei; do
  check "Depends has the font package $pkg" in_depends "$pkg"
done

root=$work/root/usr/share
check "the package holds the manual page kolvina(6)" test -s "$root/man/man6/kolvina.6.gz"
check "... which names the game" bash -c 'gzip -dc "$1" | grep -q "^kolvina \\\\- "' _ "$root/man/man6/kolvina.6.gz"
check "the package holds the bash completion" test -s "$root/bash-completion/completions/kolvina"
check "the package holds the desktop entry" test -s "$root/applications/$id.desktop"
check "... translated (Comment[ja])" grep -q '^Comment\[ja\]=' "$root/applications/$id.desktop"
check "... which starts /usr/games/kolvina" grep -qx 'Exec=/usr/games/kolvina' "$root/applications/$id.desktop"
check "... and passes desktop-file-validate" desktop-file-validate "$root/applications/$id.desktop"
check "the package holds the metainfo" test -s "$root/metainfo/$id.metainfo.xml"
check "the package holds the copyright, machine-readable, with the MIT licence" \
  grep -qx 'License: MIT' "$root/doc/kolvina/copyright"

# Errors fail; warnings and notes are printed for whoever reads the log.
if lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1; then
  echo "ok: lintian finds no error"
else
  fail "lintian finds errors"
fi
grep -v '^running with root privileges' "$work/lintian.log" || true

echo "Depends: $(dpkg-deb -f "$deb" Depends)"
verdict "Debian package test"
