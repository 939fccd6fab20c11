# One fuzz regression run: a fresh work folder (new inputs are written there,
# never into the seed corpus), a fixed seed and a fixed number of inputs.
# cmake -DFUZZER=<harness> -DSEEDS=<corpus> -DWORK=<folder> -DRUNS=<n> -P runfuzz.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${FUZZER} -runs=${RUNS} -seed=1 -max_len=4096 -timeout=20 -print_final_stats=1
          -artifact_prefix=${WORK}/ ${WORK} ${SEEDS}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(GLOB found ${WORK}/crash-* ${WORK}/leak-* ${WORK}/timeout-* ${WORK}/oom-*)
  message(FATAL_ERROR "${FUZZER} failed (${rc}); the failing input: ${found}")
endif()
