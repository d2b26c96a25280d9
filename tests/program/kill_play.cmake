# SIGKILL at random moments of a playing bot campaign, a few times (the long
# count is scripts/kill_test.sh's, in docs/RELIABILITY.md): after each kill
# the save and its previous generation each read as one complete generation.
get_filename_component(script ${CMAKE_CURRENT_LIST_DIR}/../../scripts/kill_test.sh ABSOLUTE)
execute_process(COMMAND bash ${script} --kills 6 --max-ms 5000 --seed 7 --program ${PROGRAM} --work ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a kill left the save damaged (${rc}): ${out} ${err}")
endif()
if(NOT out MATCHES "kill_test: 6 kills")
  message(FATAL_ERROR "the kills did not all happen: ${out} ${err}")
endif()
