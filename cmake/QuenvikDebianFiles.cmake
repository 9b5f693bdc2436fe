# Run by CPack on the staged installation before it packs it: what Debian asks of each package
# beyond the installed files. Man pages are compressed (gzip -n: no time stamp, so that the
# packages are reproducible); /usr/share/doc/<package> gets the copyright and a changelog; the
# binaries, stripped already, lose the compiler's notes (.comment), as Debian's own tools do.
find_program(GZIP gzip REQUIRED)
find_program(OBJCOPY objcopy REQUIRED)
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} COMPONENT)
  set(package ${CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME})
  set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${component}${CPACK_PACKAGING_INSTALL_PREFIX}")
  if(NOT IS_DIRECTORY "${usr}/bin")
    message(FATAL_ERROR "no installation of ${component} staged in ${usr}")
  endif()
  file(GLOB_RECURSE binaries "${usr}/bin/*" "${usr}/lib/*.so")
  foreach(binary IN LISTS binaries)
    execute_process(COMMAND ${OBJCOPY} --remove-section=.comment "${binary}" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  file(GLOB man_pages "${usr}/share/man/man*/*.[0-9]")
  foreach(page IN LISTS man_pages)
    execute_process(COMMAND ${GZIP} -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  set(doc "${usr}/share/doc/${package}")
  file(MAKE_DIRECTORY "${doc}")
  file(WRITE "${doc}/copyright"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Quenvik
Source: ${CPACK_DEBIAN_PACKAGE_HOMEPAGE}

Files: *
Copyright: ${CPACK_QUENVIK_COPYRIGHT}
License: proprietary
 All rights reserved by the copyright holder.
")
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  file(WRITE "${doc}/changelog"
"${package} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium

  * Release ${CPACK_PACKAGE_VERSION}; the changes are listed in the NEWS file of the source.

 -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}
")
  execute_process(COMMAND ${GZIP} -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
