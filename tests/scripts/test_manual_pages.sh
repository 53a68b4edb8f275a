#!/usr/bin/env bash
# Every option a program names in its --help (its usage line and its option lines) is in its
# manual page, so the page cannot fall behind the program.
set -euo pipefail
build="${VANTREL_BUILD_DIR:?VANTREL_BUILD_DIR must name the build directory}"
source="${VANTREL_SOURCE_DIR:?VANTREL_SOURCE_DIR must name the source folder}"
fail() { echo "FAIL: $*" >&2; exit 1; }
unset DISPLAY WAYLAND_DISPLAY

# options_of HELP-TEXT: one option a line. Option lines start with blanks and an option; the
# usage line holds them in brackets between bars.
options_of() {
  {
    sed -n 's/^ \{1,\}\([-/][^ ].*\)$/\1/p' <<<"$1" | sed 's/  .*//' | tr ',' '\n'
    head -n1 <<<"$1" | { grep -o '\[[^]]*\]' || true; } | tr -d '[]' | tr '|' '\n'
  } | sed 's/^ *//' | awk '{print $1}' | grep -E '^(--?|/)[A-Za-z]' | sort -u
}

# page_text PAGE: the page's words as a reader sees them: no font changes, plain hyphens.
page_text() { sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\f(..//g' "$1"; }

checked=0
for program in vantrel programs/vantrel-make programs/vantrel-frames programs/vantrel-desktop programs/vantrel-idle; do
  name=$(basename "$program")
  page="$source/packaging/man/$name.1"
  [ -f "$page" ] || fail "$name has no manual page $page"
  help=$(timeout 20 "$build/$program" --help) || fail "$name --help failed"
  options=$(options_of "$help")
  [ -n "$options" ] || fail "found no options in $name --help"
  text=$(page_text "$page")
  while read -r option; do
    grep -Eq -- "(^|[^A-Za-z0-9-])$option([^A-Za-z0-9-]|\$)" <<<"$text" ||
      fail "$name --help names $option, but its manual page does not"
    checked=$((checked + 1))
  done <<<"$options"
done
[ "$checked" -ge 20 ] || fail "only $checked options found in the programs' help: is the help's form changed?"
echo "ok: the manual pages name all $checked options the programs' help names"
