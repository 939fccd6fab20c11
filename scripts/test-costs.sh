#!/usr/bin/env bash
# Writes tests/testcosts.txt from the output of a whole ctest run (the
# README's test command, or ctest in build/): every case of 5 s or more with
# its seconds, longest first. CTest starts the cases of the highest cost first,
# so that no long case is left to run alone at the end of a run.
#   bash scripts/test-costs.sh <ctest output> [more ctest outputs ...]
# A case measured in several outputs (the two halves) keeps its longest time.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || { echo "usage: bash scripts/test-costs.sh <ctest output> ..." >&2; exit 2; }
{
  echo "# Seconds and case, measured on a whole run of the test command (scripts/test-costs.sh)."
  awk '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / && / sec$/ {
         name = $4; secs = $(NF - 1)
         if (secs + 0 > best[name]) best[name] = secs + 0
       }
       END { for (n in best) if (best[n] >= 5) printf "%d %s\n", best[n] + 0.5, n }' "$@" | sort -k1,1nr -k2
} > tests/testcosts.txt
echo "tests/testcosts.txt: $(grep -c '^[0-9]' tests/testcosts.txt) cases"
