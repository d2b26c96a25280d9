# A short headless campaign from a fresh save: the bot buys with the coins
# and the ticket the save tool gave it, plays two runs of the last chapter
# (short: the bot loses there within a minute or two and retries through
# the end panel), and the trace repeats byte for byte for the same seed.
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
  execute_process(COMMAND ${PROGRAM} --headless --bot --runs 2 --chapter 11 --seed 7 --minutes 3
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
if(NOT first_out MATCHES "\"runs\":2")
  message(FATAL_ERROR "the summary does not cover the campaign: ${first_out}")
endif()
message(STATUS "campaign: ${first_out}")
