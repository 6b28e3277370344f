# The help pages the editor's links open: copied into the bundle's Contents/Resources/help/,
# the version page written with the project's version.
set(BF_HELP_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(BF_HELP_BUNDLE_DIR "${BF_BUNDLE_DIR}/Contents/Resources/help")
set(BF_HELP_VERSION "${PROJECT_VERSION}")
# Each page in English (page.html) and translated (page.<code>.html); the editor opens the
# translation of the user's language when the folder holds it.
set(_bf_help_files "${BF_HELP_SOURCE_DIR}/help.css")
foreach(_language IN ITEMS "" de fr it es pt)
  if(_language STREQUAL "")
    set(_suffix ".html")
  else()
    set(_suffix ".${_language}.html")
  endif()
  configure_file("${BF_HELP_SOURCE_DIR}/version${_suffix}.in"
                 "${CMAKE_CURRENT_BINARY_DIR}/help/version${_suffix}" @ONLY)
  list(APPEND _bf_help_files
    "${BF_HELP_SOURCE_DIR}/index${_suffix}"
    "${BF_HELP_SOURCE_DIR}/presets${_suffix}"
    "${CMAKE_CURRENT_BINARY_DIR}/help/version${_suffix}")
endforeach()
set(_bf_help_outputs)
foreach(_file IN LISTS _bf_help_files)
  get_filename_component(_name "${_file}" NAME)
  list(APPEND _bf_help_outputs "${BF_HELP_BUNDLE_DIR}/${_name}")
endforeach()
add_custom_command(OUTPUT ${_bf_help_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${BF_HELP_BUNDLE_DIR}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_bf_help_files} "${BF_HELP_BUNDLE_DIR}"
  DEPENDS ${_bf_help_files}
  COMMENT "Copying the help pages into the bundle"
  VERBATIM)
add_custom_target(bf_help_pages DEPENDS ${_bf_help_outputs})
# The module's build brings the help pages into the bundle.
set_property(GLOBAL APPEND PROPERTY BF_MODULE_RESOURCE_DEPENDS bf_help_pages)
# Tests set up a bundle of their own from these files.
set(BF_HELP_FILES ${_bf_help_files} CACHE INTERNAL "help pages of the bundle")
