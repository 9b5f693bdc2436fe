# QUENVIK_SANITIZE: builds everything with a sanitizer, for the test passes CI makes beside the plain
# one: "address,undefined" (AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer) or
# "thread" (ThreadSanitizer). Each wants a build folder of its own (scripts/sanitize-test.sh).
# Undefined behaviour stops the program, so that a test sees it as a failure, not a line on stderr.
set(QUENVIK_SANITIZE "" CACHE STRING "Sanitizers to build with: empty, address,undefined or thread")
set_property(CACHE QUENVIK_SANITIZE PROPERTY STRINGS "" "address,undefined" "address" "undefined" "thread")

if(QUENVIK_SANITIZE)
  if(QUENVIK_SANITIZE MATCHES "thread" AND QUENVIK_SANITIZE MATCHES "address")
    message(FATAL_ERROR "QUENVIK_SANITIZE: ThreadSanitizer and AddressSanitizer cannot share a build")
  endif()
  set(sanitize_flags -fsanitize=${QUENVIK_SANITIZE} -fno-omit-frame-pointer)
  if(QUENVIK_SANITIZE MATCHES "undefined")
    list(APPEND sanitize_flags -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${sanitize_flags})
  add_link_options(${sanitize_flags})
endif()
