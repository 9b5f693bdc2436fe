# Warnings for every target the project builds, set per target (not as directory flags) once all
# folders are added: quenvik_apply_warnings() walks the folders and gives each compiled target the
# project's warnings, and -Wpedantic -Werror with QUENVIK_WERROR (as CI builds).
# Beyond -Wall -Wextra, the warnings that find real faults here: a name that hides another
# (-Wshadow), a value narrowed on the way (-Wconversion: a size into an int, a long into a
# coordinate), and a class with virtual functions deleted through a base without a virtual
# destructor (-Wnon-virtual-dtor).
set(QUENVIK_WARNINGS -Wall -Wextra -Wshadow -Wconversion -Wnon-virtual-dtor)
if(QUENVIK_WERROR)
  list(APPEND QUENVIK_WARNINGS -Wpedantic -Werror)
endif()

function(quenvik_apply_warnings directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${target} PRIVATE ${QUENVIK_WARNINGS})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    quenvik_apply_warnings(${subdirectory})
  endforeach()
endfunction()
