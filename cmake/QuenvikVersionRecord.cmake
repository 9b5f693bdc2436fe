# quenvik_embed_version_record(<target> <source.version>)
# Compiles the version record source with quenvik_version_record (res/) and links the record
# into the executable <target>, in its ELF section .vs_version_info.
function(quenvik_embed_version_record target source)
  get_filename_component(source "${source}" ABSOLUTE)
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/${target}_version_record.cpp")
  add_custom_command(
    OUTPUT "${generated}"
    COMMAND quenvik_version_record "${source}" --cpp "${generated}"
    DEPENDS quenvik_version_record "${source}"
    COMMENT "Version record of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${generated}")
endfunction()

# The program's own record source, its version numbers taken from project(): the version is
# written once, in CMakeLists.txt.
set(QUENVIK_VERSION_RECORD "${PROJECT_BINARY_DIR}/res/quenvik.version")
configure_file("${PROJECT_SOURCE_DIR}/res/quenvik.version.in" "${QUENVIK_VERSION_RECORD}" @ONLY)
