#!/usr/bin/env bash
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ (clang when installed, which adds the libFuzzer regression
# runs of tests/fuzz/; gcc otherwise) and runs it. A failing test or any
# sanitizer report, also one from a program a test starts, fails the run.
#   --build-only   builds build-asan/ and runs nothing
#   --libraries    builds and runs only the test programs of the libraries
#                  below the windows (the texts, files, frames and programs
#                  NewArvane reads, the compiler, the decoder, the firmware)
#                  and the fuzz regression runs: the cases that compute, not
#                  those that wait for windows or a simulated machine
set -euo pipefail
cd "$(dirname "$0")/.."
libraries=(test_foundation test_cammath test_link test_program test_compiler test_decoder test_project
  test_firmware_k7a test_firmware_k7b)
targets=()
labels=()
case "${1:-}" in
  --libraries)
    targets=(--target "${libraries[@]}")
    labels=(-L "^($(IFS='|'; echo "${libraries[*]}")|fuzz)\$")
    ;;
esac
bash scripts/install-deps.sh
compiler=()
if command -v clang++ >/dev/null 2>&1; then
  compiler=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_SANITIZE=ON -DQZ_BUILD_BENCH=OFF "${compiler[@]}"
if [ ${#targets[@]} -gt 0 ] && grep -q '^QZ_LIBFUZZER_LINKS:INTERNAL=1' build-asan/CMakeCache.txt; then
  targets+=(qz_fuzzers)
fi
cmake --build build-asan --parallel "$(nproc)" "${targets[@]}"
if [ "${1:-}" = "--build-only" ]; then exit 0; fi

# Reports go to files, so that those of started programs are seen too.
logs="$PWD/build-asan/sanitizer-logs"
rm -rf "$logs"
mkdir -p "$logs"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:log_path=$logs/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$logs/ubsan"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
if [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi
export QT_QPA_PLATFORM=offscreen
source scripts/ctest-slots.sh

status=0
(cd build-asan && ctest --output-on-failure --parallel "$QZ_CTEST_PARALLEL" --timeout 900 "${labels[@]}") || status=1
reports=("$logs"/*)
if [ -e "${reports[0]}" ]; then
  for r in "${reports[@]}"; do
    echo "==== sanitizer report $(basename "$r")"
    cat "$r"
  done
  echo "test-sanitizers.sh: ${#reports[@]} sanitizer report(s)"
  status=1
fi
exit $status
