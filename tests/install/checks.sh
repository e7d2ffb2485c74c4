# shellcheck shell=bash
# What the packaging and install tests share: checks that count their failures, a scratch folder
# that goes at the end, and the closing line. Sourced by each test:
#   source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
check() { # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else fail "$what"; fi
}
# scratch NAME: a fresh folder in $work, removed when the test ends however it ends.
scratch() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/kolvina-$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
}
# verdict TEST [SUMMARY]: exits 1 when a check failed, else says SUMMARY (every check passed).
verdict() {
  if ((failures > 0)); then
    echo "$1: $failures check(s) failed" >&2
    exit 1
  fi
  echo "$1: ${2:-every check passed}"
}
