# Screenshots of the real window on a virtual X server: the menu before
# the start, play with enemies and projectiles, and the level-up choice.
# Each picture must have the window's size and must not be one flat colour,
# and the run's trace must show the game in the intended state at the
# captured frame. The pictures stay in ${WORK} for a person to look at.
#
# The frames are found, not fixed: a headless run of the same chapter and
# seed (the window runs the same fixed 1/60 s frames when it takes a
# screenshot) tells when the first level-up panel opens.
#
# No Xvfb, no free display or a build without a window: the test prints
# why and reports itself skipped (the "SKIPPED:" line).
#
# Inputs: -DPROGRAM=<hordefield> -DWORK=<scratch dir>; the checker program
# comes in $ENV{HF_PNG_CHECK}.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

set(width 540)
set(height 960)
set(run_args --bot --chapter 1 --seed 1)

set(check "$ENV{HF_PNG_CHECK}")
if(NOT check OR NOT EXISTS "${check}")
  message(FATAL_ERROR "HF_PNG_CHECK does not name the png_check program: '${check}'")
endif()

# --- the frames to capture -------------------------------------------------------

# The state changes of a trace as "frame:state" items, in order.
function(read_states trace out)
  file(STRINGS ${trace} lines REGEX "\"ev\":\"state\"")
  set(states)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "\"frame\":([0-9]+)" _ "${line}")
    set(frame ${CMAKE_MATCH_1})
    string(REGEX MATCH "\"to\":\"([A-Za-z]+)\"" _ "${line}")
    list(APPEND states "${frame}:${CMAKE_MATCH_1}")
  endforeach()
  set(${out} ${states} PARENT_SCOPE)
endfunction()

# The first frame at which the game entered `state`, or -1.
function(first_frame_of states state out)
  set(found -1)
  foreach(item IN LISTS states)
    string(REPLACE ":" ";" pair "${item}")
    list(GET pair 0 frame)
    list(GET pair 1 to)
    if(to STREQUAL state)
      set(found ${frame})
      break()
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The state the game was in at `frame` ("Awake" before the first change).
function(state_at states frame out)
  set(current Awake)
  foreach(item IN LISTS states)
    string(REPLACE ":" ";" pair "${item}")
    list(GET pair 0 f)
    list(GET pair 1 to)
    if(f GREATER frame)
      break()
    endif()
    set(current ${to})
  endforeach()
  set(${out} ${current} PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${PROGRAM} --headless ${run_args} --frames 3000 --save-dir ${WORK}/save_probe
                        --trace ${WORK}/probe.jsonl
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the headless probe run exited with ${rc}: ${err}")
endif()
read_states(${WORK}/probe.jsonl probe_states)
first_frame_of("${probe_states}" LevelUp level_up)
first_frame_of("${probe_states}" Play first_play)
if(level_up LESS 0 OR first_play LESS 0)
  message(FATAL_ERROR "the bot's run never reached play and a level-up in 3000 frames: ${probe_states}")
endif()
# The menu right after the scene is up (the bot presses start next); play a
# second before the level-up (enemies out, weapons firing); the choice once
# its cards have come in.
math(EXPR play_frame "${level_up} - 60")
math(EXPR choice_frame "${level_up} + 18")
if(play_frame LESS_EQUAL first_play)
  math(EXPR play_frame "(${first_play} + ${level_up}) / 2")
endif()
set(shots "menu;2;Awake" "play;${play_frame};Play" "level_up;${choice_frame};LevelUp")

# --- the virtual display ---------------------------------------------------------

find_program(XVFB Xvfb)
if(NOT XVFB)
  message("SKIPPED: Xvfb is not installed (apt-get install xvfb), so no window can be opened here")
  return()
endif()

# Xvfb picks a free display itself and writes its number (-displayfd): two
# test runs at once could otherwise both take a number that looked free,
# and the first to finish would close the other's display.
set(xvfb_pid "")
file(REMOVE ${WORK}/display)
execute_process(
  COMMAND sh -c "${XVFB} -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>'${WORK}/display' >'${WORK}/xvfb.log' 2>&1 & echo $!"
  OUTPUT_VARIABLE pid OUTPUT_STRIP_TRAILING_WHITESPACE)
# Up to 10 s for the server to say its display.
set(number "")
foreach(i RANGE 50)
  if(EXISTS ${WORK}/display)
    file(STRINGS ${WORK}/display number REGEX "^[0-9]+$" LIMIT_COUNT 1)
  endif()
  execute_process(COMMAND kill -0 ${pid} RESULT_VARIABLE alive OUTPUT_QUIET ERROR_QUIET)
  # Display 0 is a number too: CMake's if() would read "0" as false.
  if(NOT number STREQUAL "" OR NOT alive EQUAL 0)
    break()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.2)
endforeach()
if(NOT number STREQUAL "" AND alive EQUAL 0)
  set(xvfb_pid ${pid})
  set(display :${number})
else()
  execute_process(COMMAND kill ${pid} OUTPUT_QUIET ERROR_QUIET)
endif()
if(NOT xvfb_pid)
  message("SKIPPED: Xvfb could not start (see ${WORK}/xvfb.log)")
  return()
endif()
message(STATUS "Xvfb on ${display} (pid ${xvfb_pid})")

# --- the screenshots -------------------------------------------------------------

# Under the sanitizers the window's own libraries (the GL driver, X and
# ALSA's configuration, some loaded and unloaded again) keep memory until
# exit, which the leak checker reports without a name to suppress; our code's
# leaks are found by the headless runs and the unit tests.
set(asan_options "$ENV{ASAN_OPTIONS}")
if(asan_options)
  string(APPEND asan_options ":detect_leaks=0")
else()
  set(asan_options "detect_leaks=0")
endif()

set(failures)
set(skip_reason)
list(LENGTH shots count)
math(EXPR last "${count} / 3 - 1")
foreach(i RANGE ${last})
  math(EXPR k "${i} * 3")
  list(GET shots ${k} name)
  math(EXPR k "${k} + 1")
  list(GET shots ${k} frame)
  math(EXPR k "${k} + 1")
  list(GET shots ${k} want_state)
  set(png ${WORK}/${name}.png)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DISPLAY=${display} ASAN_OPTIONS=${asan_options} ${PROGRAM} ${run_args} --save-dir ${WORK}/save_${name}
                          --trace ${WORK}/${name}.jsonl --screenshot ${png} --at-frame ${frame}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  if(err MATCHES "no window support")
    set(skip_reason "this build has no window support (GLFW, GL ES or OpenAL missing)")
    break()
  endif()
  if(NOT rc EQUAL 0)
    list(APPEND failures "${name}: the game exited with ${rc}: ${err}")
    continue()
  endif()
  execute_process(COMMAND ${check} ${png} ${width} ${height} RESULT_VARIABLE rc OUTPUT_VARIABLE verdict
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    list(APPEND failures "${name} (frame ${frame}): ${verdict}")
    continue()
  endif()
  read_states(${WORK}/${name}.jsonl states)
  state_at("${states}" ${frame} state)
  if(NOT state STREQUAL want_state)
    list(APPEND failures "${name} (frame ${frame}): the game was in ${state}, not ${want_state}")
    continue()
  endif()
  message(STATUS "${name} at frame ${frame} (${state}): ${verdict}")
endforeach()

execute_process(COMMAND kill ${xvfb_pid} OUTPUT_QUIET ERROR_QUIET)
foreach(i RANGE 25)
  execute_process(COMMAND kill -0 ${xvfb_pid} RESULT_VARIABLE alive OUTPUT_QUIET ERROR_QUIET)
  if(NOT alive EQUAL 0)
    break()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.2)
endforeach()

if(skip_reason)
  message("SKIPPED: ${skip_reason}")
  return()
endif()
if(failures)
  string(REPLACE ";" "\n  " text "${failures}")
  message(FATAL_ERROR "screenshots:\n  ${text}")
endif()
