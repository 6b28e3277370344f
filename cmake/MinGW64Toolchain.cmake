# Cross build of the Windows x64 module from Debian with mingw-w64.
#
# The posix-thread variant of the compiler is used, so that std::thread, std::mutex and the
# atomics behave as on Linux. The C++ runtime, libgcc and winpthread are linked statically:
# the module and the test programs need no DLL that Windows itself does not ship.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_bf_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_bf_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_bf_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_bf_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_bf_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Unicode Windows API by default (the W functions); no min/max macros from windows.h.
set(CMAKE_C_FLAGS_INIT "-DUNICODE -D_UNICODE -DNOMINMAX -DWIN32_LEAN_AND_MEAN")
set(CMAKE_CXX_FLAGS_INIT "-DUNICODE -D_UNICODE -DNOMINMAX -DWIN32_LEAN_AND_MEAN")
# -static keeps winpthread static as well.
foreach(_kind EXE SHARED MODULE)
  set(CMAKE_${_kind}_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
  # Release binaries carry no debug sections (the static runtime libraries bring some).
  set(CMAKE_${_kind}_LINKER_FLAGS_RELEASE_INIT "-s")
endforeach()
