#!/usr/bin/env bash
# Runs the README's test command (scripts/test.sh) on a busy machine: three
# busy loops a core hold every core while the tests run. The builds come
# first, without the loops; every loop ends when the tests end, also when
# they fail or the run is interrupted. Run before each stop.
#   --normal        the first half only (build/)
#   --sanitizers    the sanitizer half only (build-asan/)
#   -- command ...  a command of one's own under the loops (one test
#                   executable, a ctest filter), nothing built
set -euo pipefail
cd "$(dirname "$0")/.."

mode=all
command=()
case "${1:-}" in
  "") ;;
  --normal) mode=normal ;;
  --sanitizers) mode=sanitizers ;;
  --)
    mode=command
    shift
    command=("$@")
    [ ${#command[@]} -gt 0 ] || { echo "test-busy.sh: no command after --" >&2; exit 2; }
    ;;
  *)
    echo "usage: bash scripts/test-busy.sh [--normal | --sanitizers | -- command ...]" >&2
    exit 2
    ;;
esac

case "$mode" in
  all)
    bash scripts/build.sh
    bash scripts/test-sanitizers.sh --build-only
    command=(bash scripts/test.sh)
    ;;
  normal)
    bash scripts/build.sh
    command=(bash scripts/test.sh --normal)
    ;;
  sanitizers)
    bash scripts/test-sanitizers.sh --build-only
    command=(bash scripts/test-sanitizers.sh)
    ;;
esac

loops=()
stop_loops() {
  local pid
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${loops[@]}"; do wait "$pid" 2>/dev/null || true; done
  loops=()
}
trap stop_loops EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

count=$(($(nproc) * 3))
for ((i = 0; i < count; ++i)); do
  (while :; do :; done) &
  loops+=($!)
done
echo "test-busy.sh: $count busy loops on $(nproc) cores"

start=$SECONDS
status=0
"${command[@]}" || status=$?
echo "test-busy.sh: $((SECONDS - start)) s with the loops, exit status $status"
exit $status
