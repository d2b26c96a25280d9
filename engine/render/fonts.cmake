# The interface font, built into the program as byte arrays so that the
# web build (which has no font files to open) draws text the same way as
# the desktop. Generated once at configure time into the build folder.
set(HF_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(HF_FONTS_CPP ${CMAKE_BINARY_DIR}/generated/embedded_fonts.cpp)
foreach(face DejaVuSans DejaVuSans-Bold)
  if(NOT EXISTS ${HF_FONT_DIR}/${face}.ttf)
    message(FATAL_ERROR "Missing ${HF_FONT_DIR}/${face}.ttf (package fonts-dejavu-core): run scripts/setup.sh first")
  endif()
endforeach()

set(stale FALSE)
foreach(input ${HF_FONT_DIR}/DejaVuSans.ttf ${HF_FONT_DIR}/DejaVuSans-Bold.ttf ${CMAKE_CURRENT_LIST_FILE})
  if(NOT EXISTS ${HF_FONTS_CPP} OR ${input} IS_NEWER_THAN ${HF_FONTS_CPP})
    set(stale TRUE)
  endif()
endforeach()

set(HF_FONT_FACES DejaVuSans DejaVuSans-Bold)
set(HF_FONT_SYMBOLS kFontRegular kFontBold)
if(stale)
  set(text "// Generated from ${HF_FONT_DIR} by engine/render/fonts.cmake; do not edit.\n#include <cstddef>\n\nnamespace eng::embedded {\n")
  foreach(index RANGE 1)
    list(GET HF_FONT_FACES ${index} face)
    list(GET HF_FONT_SYMBOLS ${index} symbol)
    file(READ ${HF_FONT_DIR}/${face}.ttf hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR bytes "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
    string(REGEX REPLACE "((0x..,){32})" "\\1\n" body "${body}")
    string(APPEND text "extern const unsigned char ${symbol}[];\nextern const size_t ${symbol}Size;\n"
                       "alignas(4) const unsigned char ${symbol}[] = {\n${body}};\n"
                       "const size_t ${symbol}Size = ${bytes};\n\n")
  endforeach()
  string(APPEND text "}  // namespace eng::embedded\n")
  file(WRITE ${HF_FONTS_CPP}.tmp "${text}")
  file(RENAME ${HF_FONTS_CPP}.tmp ${HF_FONTS_CPP})
endif()

target_sources(hf_engine_render PRIVATE ${HF_FONTS_CPP})
