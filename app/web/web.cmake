# The web edition: one build that runs in the page (WebGL 2, touch, the save
# in IndexedDB) and under node (the headless bot). Everything the page loads
# ends up next to index.html in build/web/app/.
set(web_dir ${PROJECT_SOURCE_DIR}/app/web)
target_link_options(hordefield PRIVATE
  -sENVIRONMENT=web,node
  -sUSE_GLFW=3
  -sMIN_WEBGL_VERSION=2
  -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -lopenal
  -lidbfs.js
  # hf_probe (app/web_probe.cpp) for the browser test, read as text.
  -sEXPORTED_FUNCTIONS=_main,_hf_probe
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  --pre-js ${web_dir}/pre.js
  # The game's data files, read from /data like a folder on the desktop.
  --preload-file ${PROJECT_SOURCE_DIR}/data@/data
  # Debian's HTML minifier step is broken: we emit .js and ship our own page.
  --closure 0
  # Binaryen's -O3 inlines every function that has one caller, whatever its
  # size: the physics step became one 55 kB function, the chapter's scene
  # builder 136 kB and main 90 kB. Engines compile such giants late and badly
  # (the optimising tier works a function at a time on a thread of its own):
  # under node a sixth of the run went into that compiler, near half of it
  # on those two that run once, and the giant step ran slower than its parts
  # do. Parts of more than this many bytes stay functions, as on the desktop.
  -sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=500)
set_target_properties(hordefield PROPERTIES SUFFIX ".js"
  LINK_DEPENDS "${web_dir}/pre.js;${PROJECT_SOURCE_DIR}/data")
file(GLOB web_data CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*.json)
set_property(TARGET hordefield APPEND PROPERTY LINK_DEPENDS ${web_data})

add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${web_dir}/index.html ${CMAKE_CURRENT_BINARY_DIR}/index.html
  DEPENDS ${web_dir}/index.html)
add_custom_target(hf_web_page ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/index.html)
add_dependencies(hordefield hf_web_page)
