#!/usr/bin/env bash
# Sets up, builds and runs every test (no display needed): the suite in
# build/, then the same suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ (scripts/test-sanitizers.sh), with
# the libFuzzer regression runs where clang offers libFuzzer.
# On a machine of fewer than four cores the second half runs only the test
# programs of the libraries below the windows and the fuzz regression runs
# (scripts/test-sanitizers.sh --libraries): every case still runs in the first
# half, and the whole second half would not end within CI's time there.
#   --normal   the first half only (build/)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
source scripts/ctest-slots.sh
(cd build && ctest --output-on-failure --parallel "$QZ_CTEST_PARALLEL" --timeout 600)
if [ "${1:-}" = "--normal" ]; then exit 0; fi
if [ "$(nproc)" -lt 4 ]; then
  echo "test.sh: $(nproc) cores: the sanitizer half runs the library tests and the fuzz runs (the whole: bash scripts/test-sanitizers.sh)"
  bash scripts/test-sanitizers.sh --libraries
else
  bash scripts/test-sanitizers.sh
fi
