# Tests of the Windows build, run under Wine (CMAKE_CROSSCOMPILING_EMULATOR).
#
# GoogleTest is compiled from Debian's sources with the cross compiler; find_package(GTest)
# then finds these targets. Each test program is one ctest test: starting a Windows program
# under Wine costs far more than on Linux, so the cases are not registered one by one.
set(BF_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest sources (Debian googletest)")
if(NOT EXISTS "${BF_GOOGLETEST_SOURCE}/CMakeLists.txt")
  message(FATAL_ERROR "No GoogleTest sources at ${BF_GOOGLETEST_SOURCE}; run scripts/install-deps")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory("${BF_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL
                 SYSTEM)
file(WRITE "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake"
     "# The GoogleTest targets of this build (cmake/WindowsTesting.cmake).\nset(GTest_FOUND TRUE)\n")

# cmake/windows/GoogleTest.cmake stands in for CMake's module of that name.
list(PREPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}/windows")
