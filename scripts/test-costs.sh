#!/usr/bin/env bash
# Writes tests/testcosts.txt from a measured run of each half of the test
# command (scripts/measure-tests.sh makes them):
#   bash scripts/test-costs.sh --normal <ctest output> <cpu log> [--sanitizers <ctest output> <cpu log>]
# The ctest output gives each case's seconds (the longest of the two halves:
# CTest starts the cases of the highest cost first); the cpu log (written by
# scripts/testcpu.c) gives the share of a core each case keeps busy in its
# half, its own processor time and that of every program it started, over its
# time. A case of 1 s or more is listed; the others take a whole core.
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  echo "usage: bash scripts/test-costs.sh --normal <ctest output> <cpu log> [--sanitizers <ctest output> <cpu log>]" >&2
  exit 2
}
normal=()
sanitizers=()
while [ $# -gt 0 ]; do
  case "$1" in
    --normal) [ $# -ge 3 ] || usage; normal=("$2" "$3"); shift 3 ;;
    --sanitizers) [ $# -ge 3 ] || usage; sanitizers=("$2" "$3"); shift 3 ;;
    *) usage ;;
  esac
done
[ ${#normal[@]} -eq 2 ] || usage
python3 - "${normal[@]}" "${sanitizers[@]}" > tests/testcosts.txt <<'EOF'
import math
import re
import sys

line_re = re.compile(r"^\s*\d+/\d+ Test +#\d+: (\S+).* ([0-9.]+) sec$")


def seconds(path):
    found = {}
    for line in open(path, errors="replace"):
        m = line_re.match(line.rstrip("\n"))
        if m:
            found[m.group(1)] = max(found.get(m.group(1), 0.0), float(m.group(2)))
    return found


def shares(path):
    found = {}
    for line in open(path, errors="replace"):
        parts = line.split(None, 4)
        if len(parts) != 5:
            continue
        wall, own, children, program, case = float(parts[0]), float(parts[1]), float(parts[2]), parts[3], parts[4].strip()
        model = re.match(r"^test_firmware_(k7[ab])$", program)
        if model:
            case = model.group(1) + "." + case
        if wall > 0:
            found[case] = max(found.get(case, 0), math.ceil(100 * (own + children) / wall))
    return found


args = sys.argv[1:]
halves = [(seconds(args[i]), shares(args[i + 1])) for i in range(0, len(args), 2)]
cases = set()
for secs, _ in halves:
    cases.update(c for c, s in secs.items() if s >= 1)
rows = []
for case in cases:
    cost = max(secs.get(case, 0.0) for secs, _ in halves)
    share = [str(min(share.get(case, 100), 999)) for _, share in halves]
    if len(share) == 1:
        share.append(share[0])
    rows.append((int(cost + 0.5), share, case))
rows.sort(key=lambda r: (-r[0], r[2]))
print("# Seconds (the longer of the two halves), the share of a core the case keeps busy in the normal and in the")
print("# sanitizer half (%, with the programs it starts), and the case; measured with scripts/measure-tests.sh.")
for cost, share, case in rows:
    print(cost, share[0], share[1], case)
EOF
echo "tests/testcosts.txt: $(grep -c '^[0-9]' tests/testcosts.txt) cases"
