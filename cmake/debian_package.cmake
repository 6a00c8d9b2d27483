# The install on Linux and the Debian package made from it.

# The manual page and the changelog are installed compressed, as Debian's
# policy asks; -n keeps the time out of the archive, so builds repeat.
find_program(GZIP gzip REQUIRED)
set(ZAVCALC_COMPRESSED)
foreach(source man/zavcalc.1 packaging/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/compressed/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/compressed
    COMMAND ${GZIP} -9n -c ${CMAKE_SOURCE_DIR}/${source} > ${CMAKE_BINARY_DIR}/compressed/${name}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/${source}
    COMMENT "Compressing ${name}")
  list(APPEND ZAVCALC_COMPRESSED ${CMAKE_BINARY_DIR}/compressed/${name}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${ZAVCALC_COMPRESSED})

# The package's copyright file holds the licence of LICENSE in Debian's
# form: its copyright line as the Copyright field, its text indented, with
# "." for each empty line.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE ZAVCALC_LICENCE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
if(NOT ZAVCALC_LICENCE MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.+)$")
  message(FATAL_ERROR "zavcalc: LICENSE has no copyright line followed by the licence's text")
endif()
set(ZAVCALC_COPYRIGHT ${CMAKE_MATCH_1})
string(STRIP "${CMAKE_MATCH_2}" ZAVCALC_LICENCE_TEXT)
string(REPLACE "\n\n" "\n.\n" ZAVCALC_LICENCE_TEXT "${ZAVCALC_LICENCE_TEXT}")
string(REPLACE "\n" "\n " ZAVCALC_LICENCE_TEXT " ${ZAVCALC_LICENCE_TEXT}")
configure_file(packaging/copyright.in ${CMAKE_BINARY_DIR}/copyright @ONLY)

# Everything that the install below takes from the build, for a build of
# chosen targets alone: scripts/demo builds this one, so that the install
# line that follows the demo finds the manual page and the completions.
add_custom_target(install_files)
add_dependencies(install_files zavcalc compressed_docs completions)

include(GNUInstallDirs)
install(TARGETS zavcalc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/compressed/zavcalc.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Each shell's completion where that shell looks for the completions of
# installed packages.
install(FILES ${ZAVCALC_COMPLETIONS}/zavcalc DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${ZAVCALC_COMPLETIONS}/_zavcalc DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${ZAVCALC_COMPLETIONS}/zavcalc.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
install(FILES ${CMAKE_BINARY_DIR}/compressed/changelog.gz ${CMAKE_BINARY_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zavcalc)
# The project's name, at a placeholder address until the project has one.
set(CPACK_PACKAGE_CONTACT "zavcalc developers <zavcalc-developers@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "usage and charges report for ZAV access logs")
# The package's long description, in packaging/description; CPack puts the
# summary first and indents these lines itself.
file(READ ${CMAKE_SOURCE_DIR}/packaging/description ZAVCALC_DESCRIPTION)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/description)
string(STRIP "${ZAVCALC_DESCRIPTION}" CPACK_DEBIAN_PACKAGE_DESCRIPTION)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, zlib1g")
# The package is the target's: CPack would otherwise ask dpkg for the build
# machine's architecture, and mark an ARM64 program amd64.
if(CMAKE_CROSSCOMPILING)
  if(NOT ZAVCALC_DEBIAN_ARCHITECTURE)
    message(FATAL_ERROR "zavcalc: a cross build's toolchain file names its ZAVCALC_DEBIAN_ARCHITECTURE")
  endif()
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ZAVCALC_DEBIAN_ARCHITECTURE})
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)   # zavcalc_VERSION_ARCHITECTURE.deb
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
