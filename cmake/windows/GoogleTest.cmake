# CMake's GoogleTest module, with gtest_discover_tests() registering each test program as one
# test run under the emulator (see cmake/WindowsTesting.cmake). The options that decide how a
# program runs (EXTRA_ARGS, WORKING_DIRECTORY, PROPERTIES) keep their meaning.
include("${CMAKE_ROOT}/Modules/GoogleTest.cmake")

function(gtest_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_PRETTY_TYPES;NO_PRETTY_VALUES"
    "TEST_PREFIX;TEST_SUFFIX;WORKING_DIRECTORY;TEST_LIST;DISCOVERY_TIMEOUT;XML_OUTPUT_DIR;DISCOVERY_MODE"
    "EXTRA_ARGS;PROPERTIES")
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  add_test(NAME ${target} COMMAND ${target} ${arg_EXTRA_ARGS}
           WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}")
  if(arg_PROPERTIES)
    set_tests_properties(${target} PROPERTIES ${arg_PROPERTIES})
  endif()
endfunction()
