#!/usr/bin/env bash
# Every module library exports exactly one dynamic symbol: its id.
set -u
root=${1:?usage: check_exports.sh PGMS-DIR}
failed=0
count=0
while IFS= read -r -d '' lib; do
  id=$(basename "$lib" .so)
  symbols=$(nm -D --defined-only "$lib" | awk '{print $NF}' | sort | tr '\n' ' ')
  count=$((count + 1))
  if [ "$symbols" != "$id " ]; then
    echo "FAIL $lib exports: $symbols"
    failed=$((failed + 1))
  fi
done < <(find "$root" -name '*.so' -print0)
[ "$count" -gt 0 ] || { echo "no module libraries under $root"; exit 1; }
echo "$count module libraries checked, $failed exporting more than their id"
[ "$failed" -eq 0 ]
