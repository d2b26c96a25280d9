# SIGTERM and SIGINT end a headless run the way its end does: the trace is
# whole lines up to a last "summary" line, and the summary line is printed.
# The signal comes once the trace file is open (the handlers are in place by
# then), while the run goes on.
foreach(sig TERM INT)
  set(dir ${WORK}/${sig})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  set(script "\"${PROGRAM}\" --headless --bot --god --chapter 1 --minutes 60 --save-dir \"${dir}\" --trace \"${dir}/run.trace\" & p=$!
i=0
while [ $i -lt 1200 ] && [ ! -e \"${dir}/run.trace\" ]; do sleep 0.1; i=$((i+1)); done
sleep 1
kill -${sig} $p
wait $p")
  execute_process(COMMAND sh -c "${script}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "SIG${sig}: the run did not end cleanly (${rc}): ${err}")
  endif()
  if(NOT out MATCHES "\"result\"")
    message(FATAL_ERROR "SIG${sig}: no summary line was printed: ${out}")
  endif()
  file(READ ${dir}/run.trace trace)
  if(NOT trace MATCHES "}\n$")
    message(FATAL_ERROR "SIG${sig}: the trace ends mid-line")
  endif()
  if(NOT trace MATCHES "\"ev\":\"summary\"[^\n]*}\n$")
    message(FATAL_ERROR "SIG${sig}: the trace's last line is not the summary")
  endif()
endforeach()
