# The Windows bundle's files beside the module, as the Linux build places them: the content file
# in Contents/x86_64-win/, the shipped mapping presets in Contents/Resources/presets/ and the
# help pages in Contents/Resources/help/. The content file and the presets are made by the
# native build's generators (cmake/NativeGenerators.cmake) and copied; the files are the same
# on every system. Builds in the native folder run one after another, never side by side.
set(_bf_native_bundle "${BF_NATIVE_BUILD_DIR}/Boomforge64.vst3")

# Mapping presets: made with the module, as on Linux.
set(_bf_presets_dir "${BF_BUNDLE_DIR}/Contents/Resources/presets")
add_custom_target(bf_mapping_presets
  COMMAND ${CMAKE_COMMAND} --build "${BF_NATIVE_BUILD_DIR}" --target bf_mapping_presets
  COMMAND ${CMAKE_COMMAND} -E make_directory "${_bf_presets_dir}"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${_bf_native_bundle}/Contents/Resources/presets"
          "${_bf_presets_dir}"
  COMMENT "Copying the shipped mapping presets from the native build"
  USES_TERMINAL
  VERBATIM)
add_dependencies(bf_mapping_presets native_generated)
set_property(GLOBAL APPEND PROPERTY BF_MODULE_RESOURCE_DEPENDS bf_mapping_presets)
set_property(GLOBAL PROPERTY BF_MAPPING_PRESETS_DIR "${_bf_presets_dir}")

# Help pages: copied with the module. gui/ brings them when it builds the editor.
if(NOT TARGET bf_help_pages)
  include("${PROJECT_SOURCE_DIR}/gui/editor/help/Help.cmake")
endif()

# The content file, on request as on Linux (`--target bf_content_file`): the native build makes
# it once (nothing to do when it is current), this build copies it beside the module.
set(_bf_win_content_dir "${BF_BUNDLE_DIR}/Contents/x86_64-win")
add_custom_target(bf_content_file
  COMMAND ${CMAKE_COMMAND} --build "${BF_NATIVE_BUILD_DIR}" --target bf_content_file
  COMMAND ${CMAKE_COMMAND} -E make_directory "${_bf_win_content_dir}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          "${_bf_native_bundle}/Contents/x86_64-linux/Boomforge-Content.bfg"
          "${_bf_win_content_dir}/Boomforge-Content.bfg"
  COMMENT "Copying Boomforge-Content.bfg from the native build"
  USES_TERMINAL
  VERBATIM)
add_dependencies(bf_content_file bf_mapping_presets)

# The further kits, on request as on Linux (`--target bf_kit_files`): made by the native build,
# copied into the folder "Kits" beside the module.
add_custom_target(bf_kit_files
  COMMAND ${CMAKE_COMMAND} --build "${BF_NATIVE_BUILD_DIR}" --target bf_kit_files
  COMMAND ${CMAKE_COMMAND} -E make_directory "${_bf_win_content_dir}/Kits"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${_bf_native_bundle}/Contents/x86_64-linux/Kits"
          "${_bf_win_content_dir}/Kits"
  COMMENT "Copying the further kits from the native build"
  USES_TERMINAL
  VERBATIM)
add_dependencies(bf_kit_files bf_content_file)
