#!/usr/bin/env bash
# The bash completion against the program's own --help and the game's language table: every flag
# is offered, a flag that takes a value is followed by its values (folders, PNG files, language
# codes) or by nothing, never by the flags again.
#   completion-test.sh PROGRAM COMPLETION_FILE LANGUAGE_TABLE
set -euo pipefail
program=$1 completion=$2 table=$3

# shellcheck source=tests/install/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
scratch completion
mkdir -p "$work/saves" "$work/shots"
touch "$work/notes.txt" "$work/picture.png"

# shellcheck source=/dev/null
source "$completion"
# complete WORDS...: what the completion offers for the last word, sorted, one a line.
complete_line() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _kolvina
  if ((${#COMPREPLY[@]} > 0)); then printf '%s\n' "${COMPREPLY[@]}" | sort; fi
}
expect() { # expect "WHAT IS TYPED" "EXPECTED, space-separated" WORDS...
  local what=$1 want got
  want=$(tr ' ' '\n' <<<"$2" | grep -v '^$' | sort || true)
  shift 2
  got=$(complete_line "$@")
  if [[ "$got" == "$want" ]]; then
    echo "ok: $what -> $(echo ${want:-nothing})"
  else
    fail "$what: expected [$(echo $want)], got [$(echo $got)]"
  fi
}

help=$("$program" --help)
flags=$(grep -oE '^  --[a-z-]+' <<<"$help" | tr -d ' ' | sort)
codes=$(head -1 "$table" | tr -d '\r' | cut -d'|' -f2- | tr '|' ' ')
[[ -n $flags ]] || fail "no flags in --help"

expect "kolvina --" "$(echo $flags)" kolvina --
expect "kolvina --la" "--lang" kolvina --la
expect "kolvina --lang <Tab>" "$codes" kolvina --lang ""
expect "kolvina --lang z" "zh-Hans zh-Hant" kolvina --lang z
expect "kolvina --lang=j (split at =)" "ja" kolvina --lang = j
expect "kolvina --lang= (split at =)" "$codes" kolvina --lang =
expect "kolvina --lang=j (one word)" "ja" kolvina --lang=j
expect "kolvina --data-dir DIR/" "$work/saves $work/shots" kolvina --data-dir "$work/"
expect "kolvina --resources DIR/s" "$work/saves $work/shots" kolvina --resources "$work/s"
expect "kolvina --screenshot DIR/" "$work/picture.png $work/saves $work/shots" kolvina --screenshot "$work/"
expect "kolvina --headless --fr" "--frames" kolvina --headless --fr

# Each flag that --help writes with a value ("--flag VALUE") is followed by a value, not by flags.
for flag in $(grep -oE '^  --[a-z-]+ [A-Z]' <<<"$help" | awk '{print $1}'); do
  got=$(complete_line kolvina "$flag" --)
  if grep -qx -- "--help" <<<"$got"; then fail "after $flag (which takes a value) the flags are offered"; fi
done
echo "ok: every flag that takes a value is followed by its value"

verdict "completion test"
