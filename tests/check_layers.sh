#!/usr/bin/env bash
# Checks that no include runs from a folder to one above it in the house's
# layers (docs/ARCHITECTURE.md), lowest first:
#   frame/base, frame/call, frame/db, frame/window, the planning libraries
#   (mrp/calendar, mrp/generation), the module families, db, session, serve,
#   host. Tests, benchmarks and fuzz targets may use anything.
# A module's parameter-list header is its calling contract, not code: whatever
# calls the module by path includes it, from the planning libraries up. Apart
# from those, the module families are one layer whose folders share nothing.
#   tests/check_layers.sh SOURCE-DIR
set -euo pipefail
cd "$1"

layer() {
  case "$1" in
    frame/base/*) echo 0 ;;
    frame/call/*) echo 1 ;;
    frame/db/*) echo 2 ;;
    frame/window/*) echo 3 ;;
    mrp/calendar/* | mrp/generation/*) echo 4 ;;
    sys/* | add/* | chg/* | rem/* | rtn/* | lst/* | inq/* | mrp/*) echo 5 ;;
    db/*) echo 6 ;;
    session/*) echo 7 ;;
    serve/*) echo 8 ;;
    host/*) echo 9 ;;
    *) echo 99 ;;
  esac
}

# The family folder of a module file: mrp/<module>/, else the top folder.
family() {
  case "$1" in
    mrp/*) echo "$1" | cut -d/ -f1-2 ;;
    *) echo "$1" | cut -d/ -f1 ;;
  esac
}

bad=0
while IFS= read -r file; do
  own=$(layer "$file")
  [ "$own" -eq 99 ] && continue
  while IFS= read -r included; do
    [ -f "$included" ] || continue
    theirs=$(layer "$included")
    contract=0
    grep -q 'FAB_DECLARE_PARAMETERS' "$included" && contract=1
    if [ "$theirs" -gt "$own" ] && ! { [ "$contract" -eq 1 ] && [ "$own" -ge 4 ]; }; then
      echo "$file includes $included, a layer above it"
      bad=1
    elif [ "$own" -eq 5 ] && [ "$theirs" -eq 5 ] &&
      [ "$(family "$file")" != "$(family "$included")" ] &&
      [ "$contract" -eq 0 ]; then
      echo "$file includes $included, another family's internals"
      bad=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files '*.cc' '*.h' '*.c' 2>/dev/null || find . -name '*.cc' -o -name '*.h')
[ "$bad" -eq 0 ] && echo "layers: no include runs upwards"
exit "$bad"
