# A data file with a bad value stops the program at start with exit status
# 2 and a message naming the file, the field and the reason.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
get_filename_component(source_data ${CMAKE_CURRENT_LIST_DIR}/../../data ABSOLUTE)
file(GLOB files ${source_data}/*.json)
file(COPY ${files} DESTINATION ${WORK}/data)
file(READ ${WORK}/data/chapters.json text)
string(REGEX REPLACE "\"maxEnemiesInScene\": *[0-9]+" "\"maxEnemiesInScene\": \"many\"" broken "${text}")
if(broken STREQUAL text)
  message(FATAL_ERROR "the fixture did not change chapters.json; update this test")
endif()
file(WRITE ${WORK}/data/chapters.json "${broken}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env HORDEFIELD_DATA_DIR=${WORK}/data
                        ${PROGRAM} --headless --chapter 1 --frames 10 --save-dir ${WORK}/save
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "bad data exited with ${rc}, expected 2: ${err}")
endif()
if(NOT err MATCHES "chapters.json" OR NOT err MATCHES "maxEnemiesInScene")
  message(FATAL_ERROR "the message does not name the file and field: ${err}")
endif()
