# In a cross build the generators (artgen, groovegen) cannot run as programs of the target:
# they are built and run by a native build of the same sources, and their output is embedded
# into the module from there, exactly as a native build embeds it.
#
# BF_NATIVE_BUILD_DIR names that build. When it has not been configured yet, it is configured
# here with the host's default compiler (no tests, no benchmarks).
set(BF_NATIVE_BUILD_DIR "${PROJECT_SOURCE_DIR}/build/native-generators" CACHE PATH
    "Native build of this tree whose generators make the module's resources")

if(NOT EXISTS "${BF_NATIVE_BUILD_DIR}/CMakeCache.txt")
  message(STATUS "Configuring the native generators in ${BF_NATIVE_BUILD_DIR}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${PROJECT_SOURCE_DIR}" -B "${BF_NATIVE_BUILD_DIR}" -G Ninja
            -DCMAKE_BUILD_TYPE=Release -DBF_BUILD_TESTS=OFF -DBF_BUILD_BENCH=OFF
            -DCMAKE_TOOLCHAIN_FILE=
    RESULT_VARIABLE _bf_native_result
    OUTPUT_QUIET)
  if(NOT _bf_native_result EQUAL 0)
    message(FATAL_ERROR "Configuring the native generators in ${BF_NATIVE_BUILD_DIR} failed")
  endif()
endif()

set(_bf_grooves "${BF_NATIVE_BUILD_DIR}/tools/groovegen/grooves")
set(_bf_art "${BF_NATIVE_BUILD_DIR}/tools/artgen/out")

# The picture names, as the native build's artgen writes them.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${PROJECT_SOURCE_DIR}/tools/artgen/outputs.txt")
file(STRINGS "${PROJECT_SOURCE_DIR}/tools/artgen/outputs.txt" _bf_art_manifest REGEX "^[^#]")
set(_bf_art_files "")
set(_bf_art_entries "")
foreach(_line IN LISTS _bf_art_manifest)
  separate_arguments(_fields UNIX_COMMAND "${_line}")
  list(GET _fields 0 _name)
  list(GET _fields 1 _type)
  list(APPEND _bf_art_files "${_bf_art}/${_name}")
  list(APPEND _bf_art_entries "${_name}|${_type}|${_bf_art}/${_name}")
endforeach()

# Always asks the native build, which does nothing when its outputs are current.
add_custom_target(native_generated
  COMMAND ${CMAKE_COMMAND} --build "${BF_NATIVE_BUILD_DIR}" --target groove_library artgen_assets
  BYPRODUCTS "${_bf_grooves}/gd.bin" "${_bf_grooves}/gr.bin" "${_bf_grooves}/gp.bin"
             ${_bf_art_files}
  COMMENT "Running the native generators (grooves, pictures)"
  USES_TERMINAL
  VERBATIM)

bf_add_module_resources(DEPENDS native_generated ENTRIES
  "gd.bin|BIN|${_bf_grooves}/gd.bin"
  "gr.bin|BIN|${_bf_grooves}/gr.bin"
  ${_bf_art_entries})
set_property(GLOBAL PROPERTY BF_GROOVE_LIBRARY_DIR "${_bf_grooves}")
set_property(GLOBAL PROPERTY BF_ARTGEN_ENTRIES ${_bf_art_entries})
