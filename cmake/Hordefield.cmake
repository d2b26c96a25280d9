# Shared helpers for the project's targets.

# Warnings for our own code only; third-party headers come in as SYSTEM.
function(hf_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  if(HF_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(EMSCRIPTEN)
    # Its libc++ has only <experimental/coroutine> (see engine/core/coro.h),
    # which its own clang flags as deprecated.
    target_compile_options(${target} PRIVATE -Wno-deprecated-experimental-coroutine)
  endif()
endfunction()

# Header-only libraries from /usr/include must not drag /usr/include itself
# into an Emscripten build (its libc headers would shadow the SDK's), so we
# reach them through a folder of links made at configure time.
set(HF_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party_include)
file(MAKE_DIRECTORY ${HF_THIRD_PARTY_INCLUDE})
foreach(dir glm nlohmann stb)
  if(EXISTS /usr/include/${dir} AND NOT EXISTS ${HF_THIRD_PARTY_INCLUDE}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${HF_THIRD_PARTY_INCLUDE}/${dir} SYMBOLIC)
  endif()
endforeach()
foreach(dir glm nlohmann)
  if(NOT EXISTS ${HF_THIRD_PARTY_INCLUDE}/${dir})
    message(FATAL_ERROR "Missing /usr/include/${dir}: run scripts/setup.sh first")
  endif()
endforeach()
add_library(hf_third_party INTERFACE)
target_include_directories(hf_third_party SYSTEM INTERFACE ${HF_THIRD_PARTY_INCLUDE})
target_compile_definitions(hf_third_party INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

# A static library made of every .cpp under the given folders (recursively),
# minus the folders listed after EXCLUDE. A folder with no sources yet gives
# an interface library, so a module can exist before its first file.
function(hf_module target)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;DEPS" ${ARGN})
  set(srcs)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  foreach(dir ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${dir}/")
  endforeach()
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    hf_warnings(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
