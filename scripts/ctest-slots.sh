# Sourced by the test scripts before they run ctest. CTest is given slots, four
# a core (eight on a machine of fewer than four cores, where the cases that
# wait would otherwise leave the cores idle); a case takes as many as the
# share of a core it keeps busy (tests/testcosts.txt; a whole core's when not
# listed), so that the cases that mostly wait for a simulated machine, a
# time-out or a peer run several to a core beside the cases that compute.
# On a larger machine four a core already keep every core busy.
cores=$(nproc)
if [ "$cores" -lt 4 ]; then
  export QZ_TEST_SLOTS_PER_CORE=8
else
  export QZ_TEST_SLOTS_PER_CORE=4
fi
QZ_CTEST_PARALLEL=$((cores * QZ_TEST_SLOTS_PER_CORE))
