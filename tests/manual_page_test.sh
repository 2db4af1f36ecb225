#!/bin/sh
# The manual page as man renders it: no section says a thing twice (no
# clause of five words or more stands twice in one section), and in HOST
# FILES each paragraph stands at its item's indent, only the items' names
# at the section's. Exits 77 (skipped) without man.
#   manual_page_test.sh SOURCE_DIR
set -eu
command -v man >/dev/null 2>&1 || { echo "man is not installed: the page is not rendered"; exit 77; }
page="$1/docs/vantor.1"
failed=0

# SECTION<TAB>TEXT, a line a section, its lines joined by blanks; rendered
# wide, so that no word is broken at a line's end.
sections=$(MANWIDTH=4000 man -l "$page" 2>/dev/null | col -bx | awk '
  /^[A-Z][A-Z ]*$/ { if (name != "") print name "\t" text; name = $0; text = ""; next }
  { text = text " " $0 }
  END { print name "\t" text }')
tab=$(printf '\t')
twice=$(printf '%s\n' "$sections" | while IFS="$tab" read -r name text; do
  printf '%s\n' "$text" | sed 's/  */ /g; s/\([.;:,(]\) /\1\n/g' |
    sed 's/^ *//; s/[.;:,(]$//' | awk 'NF >= 5' | LC_ALL=C sort | uniq -d | sed "s/^/$name: /"
done)
if [ -n "$twice" ]; then
  echo "said twice in one section:"
  printf '%s\n' "$twice"
  failed=1
fi

# In HOST FILES, a line at the section's indent (seven columns) is the name
# of an item, one word.
astray=$(MANWIDTH=80 man -l "$page" 2>/dev/null | col -bx | sed -n '/^HOST FILES$/,/^[A-Z][A-Z ]*$/p' |
  awk '/^       [^ ]/ { line = $0; sub(/^ +/, "", line); if (line ~ / /) print }')
if [ -n "$astray" ]; then
  echo "HOST FILES: not at an item's indent:"
  printf '%s\n' "$astray"
  failed=1
fi
[ "$failed" -eq 0 ] && echo "no section says a thing twice; HOST FILES stands at its indents"
exit "$failed"
