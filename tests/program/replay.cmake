# Recorded sessions played back headless: a bot run replays to its own trace;
# the committed session, recorded in a window under Xvfb with the mouse,
# replays to its committed trace; a replay on other game data says it no
# longer follows the session (exit 3); one with another app configuration is
# refused (exit 2); a recording cut short (at points through the file, and
# by a SIGKILL of the recording session) replays what it holds, following
# the session; damaged or foreign files and options that fight a replay are
# refused with exit 2.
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

# --- a replay with another app configuration is refused -------------------------------

file(WRITE ${WORK}/other_app_config.json "{\"RewardedAdUnitId\": \"unit-for-the-test\"}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env HORDEFIELD_APP_CONFIG=${WORK}/other_app_config.json ${PROGRAM}
                        --replay ${WORK}/bot.hfrec RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 2 OR NOT err MATCHES "cannot replay .*another app configuration" OR out)
  message(FATAL_ERROR "a replay with another app configuration exited with ${rc} (2 expected) and said: ${err}${out}")
endif()
if(err MATCHES "unit-for-the-test")
  message(FATAL_ERROR "the refusal shows a value of the app configuration: ${err}")
endif()

# --- a recording cut short replays what it holds ------------------------------------

function(write_hex path hex)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  # file(WRITE) cannot write arbitrary bytes; printf can.
  execute_process(COMMAND printf "${escaped}" OUTPUT_FILE ${path})
endfunction()

# True when `replay_trace` (less its summary line) begins the session's trace.
function(expect_trace_prefix what replay_trace)
  file(READ ${WORK}/bot.jsonl recorded_text)
  file(READ ${replay_trace} replay_text)
  string(REGEX REPLACE "[^\n]*\n$" "" replay_head "${replay_text}")
  string(FIND "${recorded_text}" "${replay_head}" at)
  if(NOT at EQUAL 0 OR replay_head STREQUAL "")
    message(FATAL_ERROR "${what}: the replay's trace does not begin the session's trace:\n${replay_text}")
  endif()
endfunction()

file(READ ${WORK}/bot.hfrec whole HEX)
string(LENGTH "${whole}" hex_length)
foreach(part 3 5 9)
  # Cut at a byte that is no record's end in general: part/10 of the file.
  math(EXPR size "${hex_length} / 2 * ${part} / 10 * 2")
  string(SUBSTRING "${whole}" 0 ${size} cut_hex)
  write_hex(${WORK}/cut_${part}.hfrec "${cut_hex}")
  run_game(ARGS --replay ${WORK}/cut_${part}.hfrec --trace ${WORK}/cut_${part}.jsonl RC rc OUT out ERR err)
  if(NOT rc EQUAL 0 OR NOT err MATCHES "cut short after [1-9][0-9]* frames.*replaying its" OR NOT out MATCHES "result")
    message(FATAL_ERROR "the recording cut at ${part}/10 exited with ${rc} (0 expected) and said: ${err}${out}")
  endif()
  expect_trace_prefix("the recording cut at ${part}/10" ${WORK}/cut_${part}.jsonl)
endforeach()

# A recording session killed while it plays (no end record, nothing
# flushed at exit): its file replays the frames it reached, and the
# replay's trace checks along the way agree with the session's.
find_program(TIMEOUT_COMMAND timeout)
if(TIMEOUT_COMMAND)
  execute_process(COMMAND ${TIMEOUT_COMMAND} --signal=KILL 3 ${PROGRAM} --headless --bot --chapter 2 --seed 5
                          --frames 1000000 --save-dir ${WORK}/killed_save --record ${WORK}/killed.hfrec
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc MATCHES "^(124|137|Subprocess killed)$")
    message(FATAL_ERROR "the recording session was not killed (${rc})")
  endif()
  run_game(ARGS --replay ${WORK}/killed.hfrec --trace ${WORK}/killed_replay.jsonl RC rc OUT out ERR err)
  if(NOT rc EQUAL 0 OR NOT err MATCHES "cut short after [1-9][0-9]* frames.*replaying its" OR NOT out MATCHES "result")
    message(FATAL_ERROR "the killed session's recording exited with ${rc} (0 expected) and said: ${err}${out}")
  endif()
else()
  message(STATUS "no timeout command: the killed recording is not tried")
endif()

# --- files that are not whole recordings ----------------------------------------------

file(READ ${WORK}/bot.hfrec whole HEX)
string(LENGTH "${whole}" hex_length)
math(EXPR half "${hex_length} / 4 * 2")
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
# Cut inside its settings: nothing to replay.
string(SUBSTRING "${whole}" 0 40 cut)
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
