# The shells' completions (bash, zsh, fish, PowerShell), made at build time
# from the command line's table of switches and its usage text, so that a
# switch given a row there is completed with no further work.  Gives
# ZAVCALC_COMPLETIONS, the folder they are written to.
set(ZAVCALC_COMPLETIONS ${CMAKE_BINARY_DIR}/completions)
set(ZAVCALC_COMPLETION_TEMPLATES ${CMAKE_SOURCE_DIR}/packaging/completions)
set(ZAVCALC_COMPLETION_FILES ${ZAVCALC_COMPLETIONS}/zavcalc ${ZAVCALC_COMPLETIONS}/_zavcalc
    ${ZAVCALC_COMPLETIONS}/zavcalc.fish ${ZAVCALC_COMPLETIONS}/zavcalc-completion.ps1)
add_custom_command(
  OUTPUT ${ZAVCALC_COMPLETION_FILES}
  COMMAND ${CMAKE_COMMAND} -DSWITCHES=${CMAKE_SOURCE_DIR}/src/run/switches.cpp
          -DTEXTS=${CMAKE_SOURCE_DIR}/src/run/usage_texts.h.in -DTEMPLATES=${ZAVCALC_COMPLETION_TEMPLATES}
          -DOUTPUT=${ZAVCALC_COMPLETIONS} -P ${CMAKE_SOURCE_DIR}/cmake/make_completions.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/src/run/switches.cpp ${CMAKE_SOURCE_DIR}/src/run/usage_texts.h.in
          ${CMAKE_SOURCE_DIR}/cmake/make_completions.cmake ${ZAVCALC_COMPLETION_TEMPLATES}/zavcalc.bash.in
          ${ZAVCALC_COMPLETION_TEMPLATES}/zavcalc.zsh.in ${ZAVCALC_COMPLETION_TEMPLATES}/zavcalc.fish.in
          ${ZAVCALC_COMPLETION_TEMPLATES}/zavcalc.ps1.in
  COMMENT "Making the shells' completions from the table of switches")
add_custom_target(completions ALL DEPENDS ${ZAVCALC_COMPLETION_FILES})
