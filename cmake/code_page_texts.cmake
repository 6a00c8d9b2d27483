# The program's texts are written in UTF-8 and compiled as code page 932,
# by a converter that runs on the build machine, also when cross-building.
# Gives ZAVCALC_GENERATED (the folder of the converted headers) and
# ZAVCALC_TEXT_HEADERS (the headers, for the targets that include them).
if(CMAKE_CROSSCOMPILING)
  find_program(ZAVCALC_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
  set(ZAVCALC_EMBED ${CMAKE_BINARY_DIR}/host/cp932_embed)
  add_custom_command(
    OUTPUT ${ZAVCALC_EMBED}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
    COMMAND ${ZAVCALC_HOST_CXX} -std=c++17 -O2 -o ${ZAVCALC_EMBED} ${CMAKE_SOURCE_DIR}/tools/cp932_embed.cpp
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/cp932_embed.cpp
    COMMENT "Building the text converter for the build machine")
  set(ZAVCALC_EMBED_DEPENDS ${ZAVCALC_EMBED})
else()
  add_executable(cp932_embed tools/cp932_embed.cpp)
  set(ZAVCALC_EMBED $<TARGET_FILE:cp932_embed>)
  set(ZAVCALC_EMBED_DEPENDS cp932_embed)
endif()

set(ZAVCALC_GENERATED ${CMAKE_BINARY_DIR}/generated)
set(ZAVCALC_TEXTS src/run/usage_texts src/period_log/read/load_texts src/report/report_texts src/views/view_texts src/run/check_texts
    src/report/oneline_texts src/run/watch_texts)
set(ZAVCALC_TEXT_HEADERS)
foreach(text ${ZAVCALC_TEXTS})
  get_filename_component(name ${text} NAME)
  add_custom_command(
    OUTPUT ${ZAVCALC_GENERATED}/${name}.h
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZAVCALC_GENERATED}
    COMMAND ${ZAVCALC_EMBED} ${CMAKE_SOURCE_DIR}/${text}.h.in ${ZAVCALC_GENERATED}/${name}.h
    DEPENDS ${ZAVCALC_EMBED_DEPENDS} ${CMAKE_SOURCE_DIR}/${text}.h.in
    COMMENT "Converting ${name} to code page 932")
  list(APPEND ZAVCALC_TEXT_HEADERS ${ZAVCALC_GENERATED}/${name}.h)
endforeach()
