# The ZIP for Windows: the program, the README, the licence, the manual
# page as plain text, made on the build machine, and the PowerShell
# completion beside the program.
find_program(GROFF groff REQUIRED)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/zavcalc.txt
  COMMAND ${GROFF} -man -Tutf8 -P-cbou ${CMAKE_SOURCE_DIR}/man/zavcalc.1 > ${CMAKE_BINARY_DIR}/zavcalc.txt
  DEPENDS ${CMAKE_SOURCE_DIR}/man/zavcalc.1
  COMMENT "Writing the manual page as plain text")
add_custom_target(manual_text ALL DEPENDS ${CMAKE_BINARY_DIR}/zavcalc.txt)

install(TARGETS zavcalc RUNTIME DESTINATION .)
install(FILES README.md LICENSE ${CMAKE_BINARY_DIR}/zavcalc.txt ${ZAVCALC_COMPLETIONS}/zavcalc-completion.ps1
        DESTINATION .)

set(CPACK_GENERATOR ZIP)
# The files at the ZIP's top, no folder around them: unpacked into a folder
# on the PATH, the program is on the PATH.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGE_NAME zavcalc)
set(CPACK_SYSTEM_NAME windows-x86_64)
include(CPack)
