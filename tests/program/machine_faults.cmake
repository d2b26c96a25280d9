# Faults of the machine around a headless run, each with what the program
# must do:
#   - every data file missing or cut short: exit status 2 and a message
#     naming the file (ads.json and app_config.json are optional: without
#     them the game plays on its defaults);
#   - the save file replaced by a folder: reported, set aside whole as
#     prefs.dat.damaged-1, the game plays and saves again;
#   - a folder in place of the previous generation (prefs.dat.prev): told
#     once, the saves go on and prefs.dat holds each one whole, the folder
#     is left as it is;
#   - the save folder unusable (a file stands where it should be) or not
#     writable: told once, the game plays from memory;
#   - no display for a window: a clear message and exit status 1.
# The unit tests of the store cover a full disk and a folder that goes
# read-only or away during play.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
get_filename_component(source_data ${CMAKE_CURRENT_LIST_DIR}/../../data ABSOLUTE)
file(GLOB data_files RELATIVE ${source_data} ${source_data}/*.json)
set(optional_files ads.json app_config.json)
set(run --headless --bot --chapter 1 --frames 30)

function(run_program out_rc out_err)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_err} "${err}" PARENT_SCOPE)
  set(last_out "${out}" PARENT_SCOPE)
endfunction()

# --- data files missing or cut short ---------------------------------------------
foreach(file ${data_files})
  foreach(fault missing cut)
    set(dir ${WORK}/data_${fault}_${file})
    file(MAKE_DIRECTORY ${dir})
    foreach(f ${data_files})
      file(COPY ${source_data}/${f} DESTINATION ${dir})
    endforeach()
    if(fault STREQUAL missing)
      file(REMOVE ${dir}/${file})
    else()
      file(READ ${dir}/${file} text)
      string(LENGTH "${text}" length)
      math(EXPR half "${length} / 2")
      string(SUBSTRING "${text}" 0 ${half} text)
      file(WRITE ${dir}/${file} "${text}")
    endif()
    run_program(rc err ${CMAKE_COMMAND} -E env HORDEFIELD_DATA_DIR=${dir} ${PROGRAM} ${run}
                --save-dir ${WORK}/save_data)
    list(FIND optional_files ${file} optional)
    if(fault STREQUAL missing AND optional GREATER -1)
      if(NOT rc EQUAL 0 OR NOT last_out MATCHES "\"result\"")
        message(FATAL_ERROR "${file} missing (optional): exited with ${rc}, expected a run on defaults: ${err}")
      endif()
    else()
      if(NOT rc EQUAL 2)
        message(FATAL_ERROR "${file} ${fault}: exited with ${rc}, expected 2: ${err}")
      endif()
      if(NOT err MATCHES "${file}")
        message(FATAL_ERROR "${file} ${fault}: the message does not name the file: ${err}")
      endif()
    endif()
  endforeach()
endforeach()

# A number too large for any type is a file that cannot be read, not a crash.
set(dir ${WORK}/data_huge_number)
file(MAKE_DIRECTORY ${dir})
foreach(f ${data_files})
  file(COPY ${source_data}/${f} DESTINATION ${dir})
endforeach()
foreach(file chapters.json app_config.json)
  file(READ ${source_data}/${file} text)
  string(REGEX REPLACE "^{" "{\"tooLarge\": 1e400, " text "${text}")
  file(WRITE ${dir}/${file} "${text}")
  run_program(rc err ${CMAKE_COMMAND} -E env HORDEFIELD_DATA_DIR=${dir} ${PROGRAM} ${run} --save-dir ${WORK}/save_data)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "${file}")
    message(FATAL_ERROR "a number too large in ${file}: exit ${rc}, expected 2 naming the file: ${err}")
  endif()
  file(COPY ${source_data}/${file} DESTINATION ${dir})
endforeach()

# --- the save file replaced by a folder --------------------------------------------
set(save ${WORK}/save_folder)
# Two generations, so there is a previous one to recover from.
run_program(rc err ${PROGRAM} save set Coin 5 --save-dir ${save})
run_program(rc err ${PROGRAM} save set Coin 6 --save-dir ${save})
if(NOT rc EQUAL 0 OR NOT EXISTS ${save}/prefs.dat.prev)
  message(FATAL_ERROR "the save tool left no save (${rc}): ${err}")
endif()
file(REMOVE ${save}/prefs.dat)
file(MAKE_DIRECTORY ${save}/prefs.dat)
file(WRITE ${save}/prefs.dat/inside "not the game's")
run_program(rc err ${PROGRAM} ${run} --save-dir ${save})
if(NOT rc EQUAL 0 OR NOT last_out MATCHES "\"result\"")
  message(FATAL_ERROR "a folder in place of the save stopped the run (${rc}): ${err}")
endif()
if(NOT err MATCHES "prefs.dat")
  message(FATAL_ERROR "the folder in place of the save was not reported: ${err}")
endif()
if(NOT EXISTS ${save}/prefs.dat.damaged-1/inside OR IS_DIRECTORY ${save}/prefs.dat)
  message(FATAL_ERROR "the folder was not set aside whole, or no save was written in its place")
endif()

# --- a folder in place of the previous generation ------------------------------------
set(save ${WORK}/save_prev_folder)
run_program(rc err ${PROGRAM} save set Coin 5 --save-dir ${save})
run_program(rc err ${PROGRAM} save set Coin 6 --save-dir ${save})
file(REMOVE ${save}/prefs.dat.prev)
file(MAKE_DIRECTORY ${save}/prefs.dat.prev)
file(WRITE ${save}/prefs.dat.prev/inside "not the game's")
run_program(rc err ${PROGRAM} save set Coin 7 --save-dir ${save})
string(REGEX MATCHALL "prefs.dat.prev is a folder" told "${err}")
list(LENGTH told times)
if(NOT rc EQUAL 0 OR NOT times EQUAL 1)
  message(FATAL_ERROR "a folder at prefs.dat.prev: the save exited with ${rc}, told ${times} times (once expected): ${err}")
endif()
run_program(rc err ${PROGRAM} save list --save-dir ${save})
if(NOT rc EQUAL 0 OR NOT last_out MATCHES "Coin=7" OR NOT err STREQUAL "")
  message(FATAL_ERROR "a folder at prefs.dat.prev: prefs.dat does not hold the last save whole (${rc}): ${last_out} ${err}")
endif()
file(READ ${save}/prefs.dat.prev/inside inside)
if(NOT inside STREQUAL "not the game's")
  message(FATAL_ERROR "the folder at prefs.dat.prev was not left as it was")
endif()

# --- the save folder unusable or not writable -----------------------------------
file(WRITE ${WORK}/a_file "a file where the save folder should be")
run_program(rc err ${PROGRAM} ${run} --save-dir ${WORK}/a_file/save)
if(NOT rc EQUAL 0 OR NOT last_out MATCHES "\"result\"")
  message(FATAL_ERROR "an unusable save folder stopped the run (${rc}): ${err}")
endif()
string(REGEX MATCHALL "cannot use the directory" told "${err}")
list(LENGTH told times)
if(NOT times EQUAL 1)
  message(FATAL_ERROR "an unusable save folder was told ${times} times, not once: ${err}")
endif()

# Root writes anywhere: the run then goes as the unprivileged user.
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(as_user)
if(uid STREQUAL "0")
  find_program(SETPRIV setpriv)
  if(SETPRIV)
    set(as_user ${SETPRIV} --reuid=65534 --regid=65534 --clear-groups)
  endif()
endif()
if(uid STREQUAL "0" AND NOT as_user)
  message(STATUS "no setpriv: the read-only folder case needs a user root is not")
else()
  set(ro ${WORK}/read_only)
  file(MAKE_DIRECTORY ${ro})
  file(CHMOD ${ro} PERMISSIONS OWNER_READ OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  # The unprivileged user must reach the folder.
  file(CHMOD ${WORK} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                 WORLD_EXECUTE)
  run_program(rc err ${as_user} ${PROGRAM} ${run} --save-dir ${ro})
  if(NOT rc EQUAL 0 OR NOT last_out MATCHES "\"result\"")
    message(FATAL_ERROR "a read-only save folder stopped the run (${rc}): ${err}")
  endif()
  string(REGEX MATCHALL "not writable" told "${err}")
  list(LENGTH told times)
  if(NOT times EQUAL 1)
    message(FATAL_ERROR "a read-only save folder was told ${times} times, not once: ${err}")
  endif()
  file(GLOB left ${ro}/*)
  if(left)
    message(FATAL_ERROR "files appeared in the read-only folder: ${left}")
  endif()
endif()

# --- no display for a window --------------------------------------------------------
run_program(rc err ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY ${PROGRAM} --bot --frames 5
            --save-dir ${WORK}/save_window)
if(NOT rc EQUAL 1 OR NOT err MATCHES "cannot open a window")
  message(FATAL_ERROR "a window without a display: exit ${rc}, expected 1 with a clear message: ${err}")
endif()
