#!/usr/bin/env bash
# Makes the source tarball with cpack and checks what it holds: the whole tracked tree, and no
# build folder or version control.
#   source-package-test.sh BUILD_DIR SOURCE_DIR PACKAGE_NAME
set -euo pipefail
build=$1 source=$2 name=$3
cpack_cmd=${CPACK_COMMAND:-cpack}

# shellcheck source=tests/install/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
scratch source

(cd "$work" && "$cpack_cmd" --config "$build/CPackSourceConfig.cmake" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack" >&2
  exit 1
}
tarball=$work/$name.tar.gz
[[ -f $tarball ]] || {
  echo "FAIL: no $name.tar.gz" >&2
  exit 1
}
tar -tzf "$tarball" >"$work/all"
# Every entry sits in the one top folder the README's commands are run from.
if grep -v "^$name/" "$work/all" | grep -q .; then fail "entries outside $name/: $(grep -v "^$name/" "$work/all" | head -3)"; fi
sed -n "s|^$name/||p" "$work/all" | grep -v '/$' | sort >"$work/files"

for f in CMakeLists.txt README.md scripts/install-deps scripts/build-and-test scripts/run-game .ci/run \
  resources/settings.json packaging/icon.svg tests/install/install-test.sh; do
  grep -qxF "$f" "$work/files" || fail "$f is missing"
done
if grep -E '^(build[^/]*|\.git|_CPack_Packages)/' "$work/files" | grep -q .; then
  fail "build or version control files: $(grep -E '^(build[^/]*|\.git|_CPack_Packages)/' "$work/files" | head -3)"
fi
if tar -xzf "$tarball" -C "$work" "$name/scripts/build-and-test" 2>/dev/null; then
  [[ -x "$work/$name/scripts/build-and-test" ]] || fail "scripts/build-and-test lost its execute bit"
fi

# In a git checkout, nothing tracked is left out.
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # (those of the working tree: a file deleted but not yet committed is not expected)
  git -C "$source" ls-files | while IFS= read -r f; do [[ -e "$source/$f" ]] && echo "$f"; done |
    sort >"$work/tracked"
  missing=$(comm -23 "$work/tracked" "$work/files")
  [[ -z $missing ]] || fail "tracked files left out: $(head -5 <<<"$missing")"
fi

verdict "source package test" "$(wc -l <"$work/files") files in $name.tar.gz, every check passed"
