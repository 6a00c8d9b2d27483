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

include(GNUInstallDirs)
install(TARGETS zavcalc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/compressed/zavcalc.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/compressed/changelog.gz packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zavcalc)
set(CPACK_PACKAGE_CONTACT "zavcalc developers <zavcalc-developers@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "usage and charges report for ZAV access logs")
# CPack puts the summary first and indents these lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "zavcalc reads the access log that the ZAV terminal program writes, picks
out the accesses of the current accounting period and prints a boxed
report in Japanese: the number of accesses, the total fee and connection
time, the fee projected for the month, and on request a usage limit,
daily averages, the figures of one net and the last ten log lines.
--json gives the same figures as JSON for scripts.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
