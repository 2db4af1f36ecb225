# Debian's hardening flags, for the program as it is packaged: fortified
# library calls (-D_FORTIFY_SOURCE=2 with -O2), -fstack-protector-strong,
# format checks, and full RELRO with immediate binding (-z relro -z now).
# They come from dpkg-buildflags with every hardening feature on, as a
# Debian package build would take them; without dpkg-buildflags the same
# set is used as written here.
option(VANTOR_DEBIAN_PACKAGE "Lay out the install for the Debian package (cpack -G DEB)" OFF)
option(VANTOR_HARDENING "Build with Debian's hardening flags" ${VANTOR_DEBIAN_PACKAGE})

if(VANTOR_HARDENING)
  find_program(VANTOR_DPKG_BUILDFLAGS dpkg-buildflags)
  set(VANTOR_HARDENING_COMPILE_FLAGS
      -O2 -fstack-protector-strong -Wformat -Werror=format-security -D_FORTIFY_SOURCE=2)
  set(VANTOR_HARDENING_LINK_FLAGS -Wl,-z,relro -Wl,-z,now)
  if(VANTOR_DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${VANTOR_DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags
        OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(VANTOR_DPKG_${kind} UNIX_COMMAND "${flags}")
    endforeach()
    set(VANTOR_HARDENING_COMPILE_FLAGS ${VANTOR_DPKG_CPPFLAGS} ${VANTOR_DPKG_CXXFLAGS})
    set(VANTOR_HARDENING_LINK_FLAGS ${VANTOR_DPKG_LDFLAGS})
  endif()
  message(STATUS "Hardening: ${VANTOR_HARDENING_COMPILE_FLAGS} ${VANTOR_HARDENING_LINK_FLAGS}")
  add_compile_options(${VANTOR_HARDENING_COMPILE_FLAGS})
  # The whole-program link compiles the code again: it is given the same
  # flags, or the stack protector would be lost there.
  add_link_options(${VANTOR_HARDENING_COMPILE_FLAGS} ${VANTOR_HARDENING_LINK_FLAGS})
endif()
