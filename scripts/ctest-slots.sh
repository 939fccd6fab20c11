# Sourced by the test scripts before they run ctest: CTest is given four slots
# a core. A case takes as many as the share of a core it keeps busy
# (tests/testcosts.txt; a whole core's four when not listed), so that the
# cases that mostly wait for a simulated machine, a time-out or a peer run
# several to a core beside the cases that compute.
export QZ_TEST_SLOTS_PER_CORE=4
QZ_CTEST_PARALLEL=$(($(nproc) * QZ_TEST_SLOTS_PER_CORE))
