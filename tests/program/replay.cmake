# Recorded sessions played back headless: a bot run replays to its own trace;
# the committed session, recorded in a window under Xvfb with the mouse,
# replays to its committed trace; a replay on other game data says it no
# longer follows the session (exit 3); files that are not whole recordings
# and options that fight a replay are refused with exit 2.
#
# When the game's behaviour changes on purpose, the committed trace changes
# with it: scripts/replay_fixture.sh renews the session and its trace (the
# recorded mouse input stays the same).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(fixtures ${CMAKE_CURRENT_LIST_DIR}/replay)

function(run_game)
  cmake_parse_arguments(R "" "RC;OUT;ERR" "ARGS" ${ARGN})
  execute_process(COMMAND ${PROGRAM} ${R_ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  set(${R_RC} ${rc} PARENT_SCOPE)
  set(${R_OUT} "${out}" PARENT_SCOPE)
  set(${R_ERR} "${err}" PARENT_SCOPE)
endfunction()

# --- a recorded bot run replays to its own trace ------------------------------------

run_game(ARGS --headless --bot --chapter 2 --seed 5 --frames 360 --save-dir ${WORK}/save --trace ${WORK}/bot.jsonl
              --record ${WORK}/bot.hfrec RC rc OUT recorded ERR err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the recorded bot run exited with ${rc}: ${err}")
endif()
run_game(ARGS --replay ${WORK}/bot.hfrec --trace ${WORK}/bot_replay.jsonl RC rc OUT replayed ERR err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the bot run's replay exited with ${rc}: ${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/bot.jsonl ${WORK}/bot_replay.jsonl RESULT_VARIABLE same)
if(NOT same EQUAL 0 OR NOT recorded STREQUAL replayed)
  message(FATAL_ERROR "the replay's trace or summary differs from the bot run's:\n${recorded}${replayed}")
endif()
# The replay played on a copy of the save: the run's own save is as the run left it.
file(GLOB leftovers ${WORK}/save/*.tmp)
if(leftovers)
  message(FATAL_ERROR "the save folder holds temporary files after the replay: ${leftovers}")
endif()

# --- the committed window session replays to its committed trace --------------------

run_game(ARGS --replay ${fixtures}/window.hfrec --trace ${WORK}/window_replay.jsonl RC rc OUT out ERR err)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${fixtures}/window.jsonl ${WORK}/window_replay.jsonl
                RESULT_VARIABLE same)
if(NOT rc EQUAL 0 OR NOT same EQUAL 0)
  message(FATAL_ERROR "the committed window session (tests/program/replay/window.hfrec) no longer replays to its "
                      "trace (exit ${rc}): ${err}\nIf the game changed on purpose, renew both files with "
                      "scripts/replay_fixture.sh; the replay's trace is ${WORK}/window_replay.jsonl")
endif()
file(STRINGS ${fixtures}/window.jsonl played REGEX "\"to\":\"Play\"")
if(NOT played)
  message(FATAL_ERROR "the committed window session never reaches play: its mouse input is not in it")
endif()

# --- a replay on other game data says it does not follow -----------------------------

file(COPY ${CMAKE_CURRENT_LIST_DIR}/../../data/ DESTINATION ${WORK}/data)
# Every weapon hits for 1: the run's kills and damage go otherwise.
foreach(name skills skill_families)
  file(READ ${WORK}/data/${name}.json text)
  string(REGEX REPLACE "\"damage\": *[0-9.]+" "\"damage\": 1" text "${text}")
  file(WRITE ${WORK}/data/${name}.json "${text}")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env HORDEFIELD_DATA_DIR=${WORK}/data ${PROGRAM} --replay ${WORK}/bot.hfrec
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 3 OR NOT err MATCHES "other game data" OR NOT err MATCHES "did not follow the recorded session")
  message(FATAL_ERROR "a replay on changed data exited with ${rc} (3 expected) and said: ${err}")
endif()

# --- files that are not whole recordings ----------------------------------------------

file(READ ${WORK}/bot.hfrec whole HEX)
string(LENGTH "${whole}" hex_length)
math(EXPR half "${hex_length} / 4 * 2")
string(SUBSTRING "${whole}" 0 ${half} cut)
# One byte in the middle of the file changed (a frame's bytes).
string(SUBSTRING "${whole}" 0 ${half} head)
math(EXPR after "${half} + 2")
string(SUBSTRING "${whole}" ${after} -1 tail)
string(SUBSTRING "${whole}" ${half} 2 byte)
if(byte STREQUAL "5a")
  set(byte "a5")
else()
  set(byte "5a")
endif()
function(write_hex path hex)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  # file(WRITE) cannot write arbitrary bytes; printf can.
  execute_process(COMMAND printf "${escaped}" OUTPUT_FILE ${path})
endfunction()
write_hex(${WORK}/cut.hfrec "${cut}")
write_hex(${WORK}/flipped.hfrec "${head}${byte}${tail}")
file(WRITE ${WORK}/empty.hfrec "")
file(WRITE ${WORK}/trace.hfrec "{\"frame\":1,\"t\":0.017,\"ev\":\"state\"}\n")
file(MAKE_DIRECTORY ${WORK}/folder.hfrec)

set(cases
    "empty.hfrec|empty"
    "trace.hfrec|not a Hordefield recording"
    "cut.hfrec|cut short"
    "flipped.hfrec|damaged"
    "folder.hfrec|folder"
    "missing.hfrec|cannot open")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 reason)
  run_game(ARGS --replay ${WORK}/${name} --trace ${WORK}/refused.jsonl RC rc OUT out ERR err)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "cannot replay ${WORK}/${name}: .*${reason}")
    message(FATAL_ERROR "${name}: exited with ${rc} (2 expected), said: ${err}")
  endif()
  if(out)
    message(FATAL_ERROR "${name}: a refused recording still played: ${out}")
  endif()
endforeach()

# --- options that fight a replay or a recording ---------------------------------------

foreach(bad "--replay;x;--bot" "--replay;x;--seed;4" "--replay;x;--chapter;3" "--replay;x;--save-dir;d"
            "--replay;x;--frames;10" "--replay;x;--god" "--replay" "--record" "--headless;--bot;--runs;2;--record;x"
            "--replay;x;--record;x")
  run_game(ARGS ${bad} RC rc OUT out ERR err)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "usage: hordefield")
    message(FATAL_ERROR "'${bad}' exited with ${rc} (2 expected) and said: ${err}")
  endif()
endforeach()
