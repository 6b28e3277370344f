# Build-time embedding of resources (pictures, font metrics, grooves) into a binary.
#
#   bf_embed_resources(<target>
#                      [DEPENDS <target>...]
#                      ENTRIES <name>|<type>|<path> ...)
#
# <name>  the resource name the loader is asked for, matched exactly (case-sensitive);
# <type>  BIN or TEXT (the loader looks in BIN for raw bytes, in TEXT for text);
# <path>  the file whose bytes are embedded; relative paths are taken from the current source
#         folder. The file may be the output of another build step: the object is rebuilt
#         whenever the file changes. When that step belongs to a target of another folder,
#         name the target under DEPENDS so that it is built first.
#
# The bytes go in through the assembler's .incbin (no conversion to source text, so
# multi-megabyte files cost nothing at compile time). On Windows they go in as the module's own
# resources instead, through a generated .rc file: the names are then case-insensitive (the
# resource compiler stores them in capitals), and a name must not begin with a digit. The generated source defines this
# binary's resource table, which bf_platform's loader searches; its symbols are hidden, so a
# plug-in module finds its own resources even inside a host that has a table of its own.
# <target> must be an executable or a shared/module library (in a static library the table
# could lose against bf_platform's empty default), and it must link bf_platform.
# One call per target.

if(WIN32)
  enable_language(RC)
endif()

set(_BF_EMBEDDED_RESOURCES_HEADER "${CMAKE_CURRENT_LIST_DIR}/../platform/EmbeddedResources.h")
cmake_path(NORMAL_PATH _BF_EMBEDDED_RESOURCES_HEADER)

# Escapes backslashes and double quotes for a string in C++ or assembler source.
function(_bf_escape_string out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(bf_embed_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS;ENTRIES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "bf_embed_resources(${target}): unexpected ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "bf_embed_resources: ${target} is not a target")
  endif()
  get_target_property(kind ${target} TYPE)
  if(NOT kind MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
    message(FATAL_ERROR "bf_embed_resources(${target}): needs an executable or a shared or "
                        "module library, not a ${kind}")
  endif()
  get_target_property(already ${target} BF_EMBEDDED_RESOURCES)
  if(already)
    message(FATAL_ERROR "bf_embed_resources(${target}): called twice; list every entry in "
                        "one call")
  endif()
  set_property(TARGET ${target} PROPERTY BF_EMBEDDED_RESOURCES ON)

  string(MAKE_C_IDENTIFIER "bf_res_${target}" prefix)
  set(asm "")
  set(symbols "")
  set(rows "")
  set(files "")
  set(keys "")
  set(rc_lines "")
  foreach(entry IN LISTS arg_ENTRIES)
    string(REPLACE "|" ";" parts "${entry}")
    list(LENGTH parts count)
    if(NOT count EQUAL 3)
      message(FATAL_ERROR "bf_embed_resources(${target}): '${entry}' is not name|type|path")
    endif()
    list(GET parts 0 name)
    list(GET parts 1 type)
    list(GET parts 2 path)
    if(name STREQUAL "")
      message(FATAL_ERROR "bf_embed_resources(${target}): empty name in '${entry}'")
    endif()
    if(NOT type MATCHES "^(BIN|TEXT)$")
      message(FATAL_ERROR "bf_embed_resources(${target}): type of '${entry}' must be BIN or TEXT")
    endif()
    set(key "${type}|${name}")
    if(WIN32)
      # Windows resource names: unquoted words of the resource script, matched without case.
      if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_.-]*$")
        message(FATAL_ERROR "bf_embed_resources(${target}): '${name}' cannot be a Windows "
                            "resource name (letters, digits, '_', '.', '-'; no leading digit)")
      endif()
      string(TOUPPER "${key}" key)
    endif()
    if(key IN_LIST keys)
      message(FATAL_ERROR "bf_embed_resources(${target}): ${type} resource '${name}' twice")
    endif()
    list(APPEND keys "${key}")
    cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
    if(WIN32)
      _bf_escape_string(rc_path "${path}")
      string(APPEND rc_lines "${name} ${type} \"${rc_path}\"\n")
      list(APPEND files "${path}")
      continue()
    endif()
    _bf_escape_string(c_name "${name}")

    # A file listed under several names or types is embedded once.
    list(FIND files "${path}" file_index)
    if(NOT file_index EQUAL -1)
      string(APPEND rows "    {\"${c_name}\", \"${type}\", ${prefix}_${file_index}_begin, "
                         "${prefix}_${file_index}_end},\n")
      continue()
    endif()
    list(LENGTH files file_index)
    list(APPEND files "${path}")

    set(sym "${prefix}_${file_index}")
    _bf_escape_string(asm_path "${path}")
    string(APPEND asm
      "    .balign 16\n"
      "    .globl ${sym}_begin\n"
      "    .hidden ${sym}_begin\n"
      "    .type ${sym}_begin, %object\n"
      "${sym}_begin:\n"
      "    .incbin \"${asm_path}\"\n"
      "    .globl ${sym}_end\n"
      "    .hidden ${sym}_end\n"
      "${sym}_end:\n"
      "    .byte 0\n"
      "    .size ${sym}_begin, ${sym}_end - ${sym}_begin\n")
    string(APPEND symbols
      "extern const uint8_t ${sym}_begin[] __attribute__((visibility(\"hidden\")));\n"
      "extern const uint8_t ${sym}_end[] __attribute__((visibility(\"hidden\")));\n")
    string(APPEND rows "    {\"${c_name}\", \"${type}\", ${sym}_begin, ${sym}_end},\n")
  endforeach()

  if(WIN32)
    _bf_windows_resources(${target} "${rc_lines}" "${files}" "${arg_DEPENDS}")
    return()
  endif()

  set(signature "std::span<const EmbeddedResource> embeddedResourceTable() noexcept")
  if(NOT files)
    set(table "${signature}\n{\n    return {};\n}\n")
  else()
    string(CONCAT table
      "namespace {\nconst EmbeddedResource kResources[] = {\n${rows}};\n} // namespace\n\n"
      "${signature}\n{\n    return kResources;\n}\n")
  endif()

  string(CONCAT source
    "// Generated by bf_embed_resources() for ${target}. Do not edit.\n"
    "#include \"${_BF_EMBEDDED_RESOURCES_HEADER}\"\n\n"
    "#include <cstdint>\n\n")
  if(files)
    string(APPEND source
      "asm(R\"bf_asm(\n    .pushsection .rodata\n${asm}    .popsection\n)bf_asm\");\n\n"
      "extern \"C\" {\n${symbols}}\n\n")
  endif()
  string(APPEND source "namespace bf::platform {\n\n${table}\n} // namespace bf::platform\n")

  # Rewrite the source only when it changes, so that a re-configure does not rebuild it.
  set(out "${CMAKE_CURRENT_BINARY_DIR}/bf_resources/${target}_resources.cpp")
  file(WRITE "${out}.tmp" "${source}")
  file(COPY_FILE "${out}.tmp" "${out}" ONLY_IF_DIFFERENT)
  file(REMOVE "${out}.tmp")

  # Listing the files as (never compiled) sources ties in the custom commands of this folder
  # that produce them.
  target_sources(${target} PRIVATE "${out}" ${files})
  set_source_files_properties(${files} TARGET_DIRECTORY ${target}
                              PROPERTIES HEADER_FILE_ONLY ON)
  # The compiler's dependency output does not list .incbin files: name them here.
  # A unity batch would carry the source without that dependency: keep it out of batches.
  set_source_files_properties("${out}" TARGET_DIRECTORY ${target}
                              PROPERTIES OBJECT_DEPENDS "${files}"
                                         SKIP_UNITY_BUILD_INCLUSION ON)
  if(arg_DEPENDS)
    add_dependencies(${target} ${arg_DEPENDS})
  endif()
endfunction()

# Windows: the module's resource section, compiled from a generated resource script. The
# loader finds the entries with FindResourceA in the module that holds the calling code.
function(_bf_windows_resources target rc_lines files depends)
  list(REMOVE_DUPLICATES files)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/bf_resources/${target}_resources.rc")
  file(WRITE "${out}.tmp" "// Generated by bf_embed_resources() for ${target}. Do not edit.\n"
                          "${rc_lines}")
  file(COPY_FILE "${out}.tmp" "${out}" ONLY_IF_DIFFERENT)
  file(REMOVE "${out}.tmp")
  target_sources(${target} PRIVATE "${out}" ${files})
  if(files)
    set_source_files_properties(${files} TARGET_DIRECTORY ${target}
                                PROPERTIES HEADER_FILE_ONLY ON)
    set_source_files_properties("${out}" TARGET_DIRECTORY ${target}
                                PROPERTIES OBJECT_DEPENDS "${files}")
  endif()
  if(depends)
    add_dependencies(${target} ${depends})
  endif()
endfunction()

# Adds entries to the plug-in module's resources from any folder:
#   bf_add_module_resources([DEPENDS <target>...] ENTRIES <name>|<type>|<path> ...)
# Relative paths are taken from the calling folder. The top-level CMakeLists embeds everything
# collected this way into Boomforge64 once all folders have been read.
function(bf_add_module_resources)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "DEPENDS;ENTRIES")
  foreach(entry IN LISTS arg_ENTRIES)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 2 path)
    cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
    list(GET parts 0 name)
    list(GET parts 1 type)
    set_property(GLOBAL APPEND PROPERTY BF_MODULE_RESOURCE_ENTRIES "${name}|${type}|${path}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY BF_MODULE_RESOURCE_DEPENDS ${arg_DEPENDS})
endfunction()
