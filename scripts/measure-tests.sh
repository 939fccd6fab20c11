#!/usr/bin/env bash
# Measures every case of both halves of the test command and writes
# tests/testcosts.txt from it (scripts/test-costs.sh): each case's seconds and
# the share of a core it keeps busy, which place it in the schedule. Run it on
# a machine with nothing else running after tables were added or renamed.
#   --normal   the normal half only (the sanitizer shares stay those of the
#              normal half)
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -shared -fPIC -O2 -o "$work/testcpu.so" scripts/testcpu.c
export LD_PRELOAD="$work/testcpu.so"

# A case that fails is measured all the same.
QZ_TESTCPU_LOG="$work/normal.cpu" bash scripts/test.sh --normal 2>&1 | tee "$work/normal.out" || true
args=(--normal "$work/normal.out" "$work/normal.cpu")
if [ "${1:-}" != "--normal" ]; then
  QZ_TESTCPU_LOG="$work/sanitizers.cpu" bash scripts/test-sanitizers.sh 2>&1 | tee "$work/sanitizers.out" || true
  args+=(--sanitizers "$work/sanitizers.out" "$work/sanitizers.cpu")
fi
unset LD_PRELOAD
bash scripts/test-costs.sh "${args[@]}"
