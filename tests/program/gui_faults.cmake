# A window run on a machine that lacks a part, on a virtual X server:
#   - no sound device (OpenAL finds no driver): one line says so and the
#     game plays silent to its frame limit;
#   - a graphics driver that cannot give OpenGL ES 3.0 (Mesa held to 2.0):
#     a clear message and exit status 1, not a crash.
# No xvfb-run: the test reports itself skipped (the "SKIPPED:" line).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
find_program(XVFB_RUN xvfb-run)
if(NOT XVFB_RUN)
  message("SKIPPED: xvfb-run is not installed (apt-get install xvfb), so no window can be opened here")
  return()
endif()
# The system's GL and sound libraries keep memory to the end of the process.
set(asan_options "$ENV{ASAN_OPTIONS}")
if(asan_options)
  string(APPEND asan_options ":detect_leaks=0")
else()
  set(asan_options "detect_leaks=0")
endif()

# The program's own exit status is echoed from inside the X session: when the
# program quits at once, xvfb-run now and then fails to remove its temporary
# folder and reports exit 5 of its own in place of the program's.
function(window_run name rc_var out_var err_var)
  execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 640x480x24"
                          sh -c "\"\$@\"; echo \"program exit status: \$?\"" sh
                          ${CMAKE_COMMAND} -E env ASAN_OPTIONS=${asan_options}
                          ${ARGN} ${PROGRAM} --bot --frames 40 --save-dir ${WORK}/save_${name}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(out MATCHES "program exit status: ([0-9]+)")
    set(rc ${CMAKE_MATCH_1})
  else()
    message(FATAL_ERROR "${name}: the window run did not get to start the program (xvfb-run exit ${rc}): ${err}")
  endif()
  set(${rc_var} ${rc} PARENT_SCOPE)
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${err_var} "${err}" PARENT_SCOPE)
endfunction()

window_run(silent rc out err ALSOFT_DRIVERS=no-such-driver)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\"frames\":40")
  message(FATAL_ERROR "no sound device: exit ${rc}, expected a silent run to its 40 frames: ${out} ${err}")
endif()
string(REGEX MATCHALL "no sound device, running silent" told "${err}")
list(LENGTH told times)
if(NOT times EQUAL 1)
  message(FATAL_ERROR "no sound device was told ${times} times, not once: ${err}")
endif()

window_run(no_gles3 rc out err MESA_GLES_VERSION_OVERRIDE=2.0)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "no OpenGL ES 3.0: exit ${rc}, expected 1: ${err}")
endif()
if(NOT err MATCHES "OpenGL ES 3.0" OR NOT err MATCHES "--headless")
  message(FATAL_ERROR "no OpenGL ES 3.0: the message does not say what is missing and what to do: ${err}")
endif()
