# Sourced by the test scripts before they run ctest. CTest is given slots, four
# a core (eight on a machine of fewer than four cores, where the cases that
# wait would otherwise leave the cores idle); a case takes as many as the
# share of a core it keeps busy (tests/testcosts.txt; a whole core's when not
# listed), so that the cases that mostly wait for a simulated machine, a
# time-out or a peer run several to a core beside the cases that compute.
# More slots a core would start more programs at once than the memory of a
# large machine holds in the sanitizer half.
cores=$(nproc)
if [ "$cores" -lt 4 ]; then
  export QZ_TEST_SLOTS_PER_CORE=8
else
  export QZ_TEST_SLOTS_PER_CORE=4
fi
QZ_CTEST_PARALLEL=$((cores * QZ_TEST_SLOTS_PER_CORE))
