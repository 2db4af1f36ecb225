# The Debian package: `cmake --workflow --preset package` makes
# build-package/vantor_<version>_<arch>.deb with CPack's DEB generator.
# It holds /usr/bin/vantor (stripped, built with Debian's hardening flags:
# cmake/Hardening.cmake), the manual page compressed, the copyright file,
# the changelog, the operator's README, an example VANTOR.CFG, the example
# scheduling files (a service and timer for one board, a template of both
# for several, and a board's settings for the template), the demo board's
# web page and metrics file, and lintian's overrides.
if(NOT VANTOR_DEBIAN_PACKAGE)
  return()
endif()

# The changelog's latest entry is the version the package is built as.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog VANTOR_CHANGELOG_TOP LIMIT_COUNT 1)
string(FIND "${VANTOR_CHANGELOG_TOP}" "vantor (${PROJECT_VERSION}) " VANTOR_CHANGELOG_AT)
if(NOT VANTOR_CHANGELOG_AT EQUAL 0)
  message(FATAL_ERROR "packaging/changelog begins with \"${VANTOR_CHANGELOG_TOP}\", "
                      "not an entry for version ${PROJECT_VERSION} (project() in CMakeLists.txt)")
endif()

set(VANTOR_PACKAGE_DIR ${PROJECT_BINARY_DIR}/package)
set(VANTOR_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/vantor)

# Debian compresses manual pages and changelogs with gzip -9n: no name and
# no time stamp in the header, so the same text gives the same bytes.
find_program(VANTOR_GZIP gzip REQUIRED)
set(VANTOR_COMPRESSED)
foreach(pair "docs/vantor.1=vantor.1.gz" "packaging/changelog=changelog.gz")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 compressed)
  add_custom_command(
    OUTPUT ${VANTOR_PACKAGE_DIR}/${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTOR_PACKAGE_DIR}
    COMMAND ${VANTOR_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/${source} > ${VANTOR_PACKAGE_DIR}/${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    VERBATIM)
  list(APPEND VANTOR_COMPRESSED ${VANTOR_PACKAGE_DIR}/${compressed})
endforeach()
add_custom_target(vantor_package_files ALL DEPENDS ${VANTOR_COMPRESSED})

# Stripped as Debian's dh_strip strips a program: the .comment and .note
# sections go as well.
install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                              --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vantor\"
                              COMMAND_ERROR_IS_FATAL ANY)")
install(FILES ${VANTOR_PACKAGE_DIR}/vantor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VANTOR_PACKAGE_DIR}/changelog.gz packaging/copyright
        DESTINATION ${VANTOR_DOC_DIR})
# The README of the source tree is for its developers; the operator gets one
# of their own.
install(FILES packaging/README.operator DESTINATION ${VANTOR_DOC_DIR} RENAME README)
install(FILES examples/VANTOR.CFG examples/schedule/vantor.service
              examples/schedule/vantor.timer examples/schedule/vantor.cron
              examples/schedule/vantor@.service examples/schedule/vantor@.timer
              examples/schedule/board.conf docs/web-page.html docs/vantor.prom
        DESTINATION ${VANTOR_DOC_DIR}/examples)
install(FILES packaging/vantor.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME vantor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "the VANTOR authors <vantor@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "callers-log statistics bulletins for a multi-node BBS")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "VANTOR reads the node record and the callers log of a multi-node
bulletin-board system and writes four statistics bulletins for the board
to show its callers: modem connections, general information, message
information and door usage. Each is written as CP437 text (.BBS) and as
the same screen with ANSI colours (.CLR); in append mode the four are
joined into one combined bulletin.

It counts 84 kinds of event in one pass over the log, reads the board's
DOS paths (drive letters through a Wine prefix or a drive map for DOSBox
and dosemu boards), and runs from a shell, a systemd timer or cron.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# Directories owned by root and readable by all, as Debian's tools make them.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
