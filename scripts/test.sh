#!/usr/bin/env bash
# Sets up, builds and runs every test (no display needed): the suite in
# build/, then the same suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ (scripts/test-sanitizers.sh), with
# the libFuzzer regression runs where clang offers libFuzzer.
#   --normal   the first half only (build/)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
source scripts/ctest-slots.sh
(cd build && ctest --output-on-failure --parallel "$QZ_CTEST_PARALLEL" --timeout 600)
if [ "${1:-}" = "--normal" ]; then exit 0; fi
bash scripts/test-sanitizers.sh
