# A session of the real window under Xvfb, played with the mouse (xdotool:
# PLAY, a skill card, a drag on the stick) and recorded, replays headless to
# the window's own trace, byte for byte. The clicks must have landed: the
# trace shows the run started. Without Xvfb, xdotool or window support the
# test says why and reports itself skipped.
#
# Inputs: -DPROGRAM=<hordefield> -DWORK=<scratch dir>.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/record_window.sh ${PROGRAM} ${WORK}/session --chapter 1 --seed 1
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(out MATCHES "SKIPPED:")
  message("${out}")
  return()
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "recording the window session failed (${rc}): ${out}${err}")
endif()
message(STATUS "${out}")

execute_process(COMMAND ${PROGRAM} --replay ${WORK}/session/window.hfrec --trace ${WORK}/replay.jsonl
                RESULT_VARIABLE rc OUTPUT_VARIABLE replayed ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the replay of the window session exited with ${rc}: ${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/session/window.jsonl ${WORK}/replay.jsonl
                RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "the replay's trace (${WORK}/replay.jsonl) differs from the window's (${WORK}/session/window.jsonl)")
endif()
file(STRINGS ${WORK}/session/window.jsonl started REGEX "\"to\":\"Start\"")
if(NOT started)
  message(FATAL_ERROR "the click on PLAY never reached the game (no start in ${WORK}/session/window.jsonl)")
endif()
