#!/usr/bin/env bash
# The floor check on a small tree: a clean one passes; an include of a domain from each lower
# floor, by the root's path or by climbing out, is listed and fails the check.
set -euo pipefail
check="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree"/korvi_shared/{database,utils,models,platform,l10n,sales,ledger}
echo '#include "korvi_shared/utils/money.h"' > "$tree/korvi_shared/database/clean.h"
echo '#include "korvi_shared/database/clean.h"' > "$tree/korvi_shared/sales/sell.h"
"$check" "$tree" > /dev/null || { echo "a clean tree was refused"; exit 1; }

cases=(
  'database/a.cpp|#include "korvi_shared/sales/sell.h"'
  'utils/b.h|#include "korvi_shared/ledger/account.h"'
  'models/c.h|#  include <korvi_shared/sales/sell.h>'
  'platform/d.cpp|#include "../sales/sell.h"'
  'l10n/e.h|#include "korvi_shared/ledger/account.h"'
)
for c in "${cases[@]}"; do
  file="${c%%|*}"
  line="${c#*|}"
  echo "$line" > "$tree/korvi_shared/$file"
  if out="$("$check" "$tree" 2>/dev/null)"; then
    echo "not refused: $file: $line"; exit 1
  fi
  grep -qF "korvi_shared/$file:1:" <<<"$out" || { echo "not listed: $file"; exit 1; }
  rm "$tree/korvi_shared/$file"
done
"$check" "$tree" > /dev/null || { echo "the cleaned tree was refused"; exit 1; }
