# A player with keys and a pad only: the bot never touches the screen
# (--bot-keys). With coins in the save it shops in the menu (the highlight
# walked to HEROES, a hero levelled, an upgrade bought), presses PLAY, takes
# its cards, walks with the pad's stick, takes the revive (an ad, closed by
# keys) and plays to the defeat. The recorded session replays to the same
# trace: the keys went in where the window's and the page's go.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

foreach(pair "Coin;300" "FirstRunHintSeen;1")
  list(GET pair 0 key)
  list(GET pair 1 value)
  execute_process(COMMAND ${PROGRAM} save set ${key} ${value} --save-dir ${WORK}/save RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not seed the save (${key})")
  endif()
endforeach()

# Chapter 11 ends a fresh hero's run within about a minute of play.
execute_process(COMMAND ${PROGRAM} --headless --bot --bot-keys --chapter 11 --seed 3 --minutes 10 --save-dir ${WORK}/save
                        --trace ${WORK}/keys.jsonl --record ${WORK}/keys.hfrec
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\"result\":\"lose\"")
  message(FATAL_ERROR "the keys-only run exited with ${rc} and did not end in a defeat: ${out}${err}")
endif()
file(STRINGS ${WORK}/keys.jsonl bought REGEX "\"ev\":\"shop\"")
list(LENGTH bought purchases)
if(purchases LESS 1)
  message(FATAL_ERROR "the keys-only player bought nothing with 300 coins")
endif()
foreach(step "\"to\":\"Play\"" "\"from\":\"Revive\",\"to\":\"Play\"" "\"to\":\"Lose\"")
  file(STRINGS ${WORK}/keys.jsonl seen REGEX "${step}")
  if(NOT seen)
    message(FATAL_ERROR "the keys-only run never got to ${step}")
  endif()
endforeach()

execute_process(COMMAND ${PROGRAM} --replay ${WORK}/keys.hfrec --trace ${WORK}/replay.jsonl
                RESULT_VARIABLE rc OUTPUT_VARIABLE replayed ERROR_VARIABLE err TIMEOUT 300)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/keys.jsonl ${WORK}/replay.jsonl RESULT_VARIABLE same)
if(NOT rc EQUAL 0 OR NOT same EQUAL 0 OR NOT replayed STREQUAL out)
  message(FATAL_ERROR "the keys-only session does not replay to its trace (exit ${rc}): ${err}")
endif()
