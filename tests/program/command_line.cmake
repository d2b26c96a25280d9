# The program's command line: bad input prints the usage and exits 2; a
# headless run prints exactly one JSON summary line and exits 0.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

foreach(bad "--bogus" "--chapter;12" "--chapter;0" "--chapter;x" "--frames;-3" "--frames;10;--minutes;1" "--seed" "--at-frame;5"
        "--minutes;1e300" "--minutes;inf" "--minutes;nan" "--minutes;1000001")
  execute_process(COMMAND ${PROGRAM} ${bad} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "'${bad}' exited with ${rc}, expected 2")
  endif()
  if(NOT err MATCHES "usage: hordefield")
    message(FATAL_ERROR "'${bad}' did not print the usage: ${err}")
  endif()
endforeach()

execute_process(COMMAND ${PROGRAM} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "--headless")
  message(FATAL_ERROR "--help: ${rc} ${out}")
endif()

execute_process(COMMAND ${PROGRAM} --headless --chapter 2 --frames 120 --seed 9 --save-dir ${WORK}/save
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "headless run exited with ${rc}: ${err}")
endif()
string(STRIP "${out}" line)
if(NOT line MATCHES "^{\"chapter\":2,\"seed\":9,\"result\":\"(win|lose|timeout)\",\"level\":[0-9]+,\"kills\":[0-9]+,\"frames\":120,\"sim_seconds\":[0-9.]+,\"coins\":[0-9]+,\"tickets\":[0-9]+,\"damage\":{}}$")
  message(FATAL_ERROR "unexpected summary: ${out}")
endif()
