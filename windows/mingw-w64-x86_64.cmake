# Cross-compiles for 64-bit Windows with the MinGW-w64 toolchain (POSIX threads flavour) and runs
# the built programs under wine, which CTest puts before every test that starts one.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# A C compiler as well: GoogleTest, built from source for the tests, enables C.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Libraries, headers and packages come from the target's root only, so that the host's (GTest's
# among them) are never taken for Windows ones; programs such as Python are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime, libgcc and winpthread linked in, so that each .exe runs without their DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(SORTERS_WINE NAMES wine64 wine PATHS /usr/lib/wine
             DOC "The wine loader that runs the Windows programs in the tests")
if(SORTERS_WINE AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SORTERS_WINE})
endif()
find_program(SORTERS_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine
             DOC "The wine server that the tests' programs share")
