# The distribution's compiler and linker flags, as Debian builds its packages (dpkg-buildflags,
# every hardening feature on: stack protector, _FORTIFY_SOURCE, format checks, RELRO, immediate
# binding, PIE). scripts/package.sh builds so; a build for development or the sanitizers does not
# (_FORTIFY_SOURCE needs optimisation, and gets in the sanitizers' way).
#
# The flags go before those of the build type, so the build type's optimisation level holds.
option(QUENVIK_DISTRIBUTION_FLAGS "Compile and link with the distribution's hardening flags (dpkg-buildflags), as the package is built" OFF)
if(QUENVIK_DISTRIBUTION_FLAGS)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE distribution_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  string(APPEND CMAKE_CXX_FLAGS " ${distribution_CPPFLAGS} ${distribution_CXXFLAGS}")
  foreach(kind EXE SHARED MODULE)
    string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${distribution_LDFLAGS}")
  endforeach()
  message(STATUS "Distribution flags: ${distribution_CPPFLAGS} ${distribution_CXXFLAGS} / ${distribution_LDFLAGS}")
endif()
