#!/usr/bin/env bash
# The metainfo in every language of the game's table: each name, summary, description paragraph,
# list item and screenshot caption of the component (its release notes aside) has a translation
# for each language, and it says which controls the game supports.
#   metadata-languages-test.sh METAINFO LANGUAGE_TABLE
set -euo pipefail
metainfo=$1 table=$2
# shellcheck source=tests/install/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# The component without its release notes, which are kept in English.
component=$(sed '/<releases>/,/<\/releases>/d' "$metainfo")
count() { grep -o "<$1$2>" <<<"$component" | wc -l; }
codes=$(head -1 "$table" | tr -d '\r' | cut -d'|' -f3- | tr '|' ' ')
for tag in name summary p li caption; do
  english=$(count "$tag" "")
  ((english > 0)) || fail "no <$tag> in the metainfo"
  for code in $codes; do
    case $code in zh-Hans) locale=zh_CN ;; zh-Hant) locale=zh_TW ;; *) locale=$code ;; esac
    n=$(count "$tag" " xml:lang=\"$locale\"")
    ((n == english)) || fail "<$tag>: $english in English, $n in $locale ($code)"
  done
  echo "ok: $english <$tag> in each of the $(wc -w <<<"$codes") other languages"
done
screenshots=$(grep -c '<screenshot[ >]' <<<"$component" || true)
((screenshots == $(count caption ""))) || fail "$screenshots screenshots, $(count caption "") captions"
for control in pointing keyboard; do
  grep -q "<control>$control</control>" <<<"$component" || fail "the metainfo does not list the $control control"
done
verdict "metadata test"
