# A short headless campaign from a fresh save: the bot buys with the coins
# and the ticket the save tool gave it, plays two runs of the last chapter
# (each at most a minute: a run past its limit is ended as a loss and
# counted as a timeout), retries through the end panel, and the trace
# repeats byte for byte for the same seed. Then: a run whose weapons kill nothing is
# given up after a minute; a campaign that wins the last chapter ends there.
#
# Inputs: -DPROGRAM=<hordefield> -DWORK=<scratch dir>.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(campaign name)
  set(dir ${WORK}/${name})
  foreach(entry "Coin;2000" "Ticket;1")
    list(GET entry 0 key)
    list(GET entry 1 value)
    execute_process(COMMAND ${PROGRAM} save set ${key} ${value} --save-dir ${dir} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "save set ${key} failed: ${rc}")
    endif()
  endforeach()
  execute_process(COMMAND ${PROGRAM} --headless --bot --runs 2 --chapter 11 --seed 2 --minutes 1
                          --save-dir ${dir} --trace ${dir}/run.trace
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the campaign exited with ${rc}: ${err}")
  endif()
  set(${name}_out "${out}" PARENT_SCOPE)
endfunction()

campaign(first)
campaign(second)

file(READ ${WORK}/first/run.trace a)
file(READ ${WORK}/second/run.trace b)
if(NOT a STREQUAL b)
  message(FATAL_ERROR "the same campaign gave two different traces")
endif()

# Money was spent, and on what a player buys.
string(REGEX MATCHALL "\"ev\":\"shop\"[^\n]*" shops "${a}")
list(LENGTH shops bought)
if(bought LESS 3)
  message(FATAL_ERROR "the bot bought ${bought} things with 2000 coins and a ticket")
endif()
if(NOT a MATCHES "\"paid\":\"ticket\"")
  message(FATAL_ERROR "the ticket was not spent on an upgrade")
endif()
if(NOT a MATCHES "\"action\":\"level\"")
  message(FATAL_ERROR "the chosen hero was never levelled")
endif()
# Each run starts with a run line that shows what was bought.
string(REGEX MATCHALL "\"ev\":\"run\"[^\n]*" starts "${a}")
list(LENGTH starts runs)
if(runs LESS 1)
  message(FATAL_ERROR "no run line in the trace")
endif()
list(GET starts 0 first_start)
if(NOT first_start MATCHES "\"hero_level\":[2-9]")
  message(FATAL_ERROR "the first run did not start with the levelled hero: ${first_start}")
endif()
string(REGEX MATCHALL "\"ev\":\"run_end\"" ends "${a}")
list(LENGTH ends ended)
if(NOT ended EQUAL 2)
  message(FATAL_ERROR "the campaign played ${ended} runs, not 2")
endif()
if(NOT first_out MATCHES "\"runs\":2,\"wins\":0,\"losses\":2,\"cleared\":false")
  message(FATAL_ERROR "the summary does not cover the campaign: ${first_out}")
endif()
# The first run outlived its minute: it was ended there, and the campaign
# went on to the second.
string(REGEX MATCHALL "\"ev\":\"run_end\"[^\n]*" run_lines "${a}")
list(GET run_lines 0 first_end)
if(NOT first_end MATCHES "\"result\":\"timeout\"" OR NOT a MATCHES "\"from\":\"Play\",\"to\":\"Lose\"")
  message(FATAL_ERROR "the run past its limit was not ended as a loss: ${first_end}")
endif()

# The summary's damage is the campaign's: for each weapon, the sum of what
# it dealt in every run (each run_end line lists its own).
function(check_damage trace)
  string(REGEX MATCHALL "\"ev\":\"run_end\"[^\n]*" run_lines "${trace}")
  string(REGEX MATCH "\"ev\":\"summary\"[^\n]*" summary_line "${trace}")
  string(JSON summary_damage GET "{${summary_line}" damage)
  string(JSON tags LENGTH "${summary_damage}")
  if(tags EQUAL 0)
    message(FATAL_ERROR "the summary lists no weapon's damage: ${summary_line}")
  endif()
  math(EXPR last "${tags} - 1")
  foreach(i RANGE ${last})
    string(JSON tag MEMBER "${summary_damage}" ${i})
    string(JSON total GET "${summary_damage}" ${tag})
    set(sum 0)
    foreach(line IN LISTS run_lines)
      string(JSON dealt ERROR_VARIABLE missing GET "{${line}" damage ${tag})
      if(NOT missing)
        math(EXPR sum "${sum} + ${dealt}")
      endif()
    endforeach()
    if(NOT sum EQUAL total)
      message(FATAL_ERROR "weapon ${tag}: the summary says ${total}, the runs dealt ${sum}")
    endif()
  endforeach()
endfunction()
check_damage("${a}")
message(STATUS "campaign: ${first_out}")

# A hero whose only weapon is the blob bolt kills nothing in chapter 11; the
# field fills and no wave comes. The bot gives the run up after a minute
# without a kill, turns down the revive and the run is lost (without the
# rule it would dodge to the limit: a timeout).
execute_process(COMMAND ${PROGRAM} --headless --bot --bot-takes 16 --chapter 11 --seed 1 --minutes 3
                        --save-dir ${WORK}/stall --trace ${WORK}/stall.trace
                RESULT_VARIABLE rc OUTPUT_VARIABLE stall ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the stalled run exited with ${rc}: ${err}")
endif()
file(READ ${WORK}/stall.trace stall_trace)
if(NOT stall MATCHES "\"result\":\"lose\",\"level\":1,\"kills\":0,"
   OR NOT stall_trace MATCHES "\"gave_up\":\"no kill for a minute\"")
  message(FATAL_ERROR "the run without kills was not given up: ${stall}")
endif()

# Clearing the game ends a campaign: chapter 11 won, no run after it. Fast
# data (every gem a level, a boss of 1 health) and a hero that cannot die
# make the win short.
get_filename_component(source_data ${CMAKE_CURRENT_LIST_DIR}/../../data ABSOLUTE)
file(GLOB data_files ${source_data}/*.json)
file(COPY ${data_files} DESTINATION ${WORK}/fast)
file(READ ${WORK}/fast/pickups.json pickups)
string(JSON gems LENGTH "${pickups}" gems)
math(EXPR last "${gems} - 1")
foreach(i RANGE ${last})
  string(JSON pickups SET "${pickups}" gems ${i} exp 100000)
endforeach()
file(WRITE ${WORK}/fast/pickups.json "${pickups}")
file(READ ${WORK}/fast/bosses.json bosses)
string(JSON bosses SET "${bosses}" chapters 10 hp 1)
file(WRITE ${WORK}/fast/bosses.json "${bosses}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env HORDEFIELD_DATA_DIR=${WORK}/fast
                        ${PROGRAM} --headless --bot --god --runs 3 --chapter 11 --seed 1 --minutes 5
                        --save-dir ${WORK}/cleared --trace ${WORK}/cleared.trace
                RESULT_VARIABLE rc OUTPUT_VARIABLE cleared ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the clearing campaign exited with ${rc}: ${err}")
endif()
file(READ ${WORK}/cleared.trace cleared_trace)
string(REGEX MATCHALL "\"ev\":\"run\"," starts "${cleared_trace}")
list(LENGTH starts runs)
if(NOT cleared MATCHES "\"chapter\":11,\"seed\":1,\"result\":\"win\".*\"runs\":1,\"wins\":1,\"losses\":0,\"cleared\":true}"
   OR NOT runs EQUAL 1)
  message(FATAL_ERROR "the campaign went on after clearing chapter 11 (${runs} runs started): ${cleared}")
endif()
check_damage("${cleared_trace}")
