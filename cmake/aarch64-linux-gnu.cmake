# Cross-compiles for 64-bit Arm Linux with Debian's aarch64-linux-gnu toolchain and runs the built
# programs under qemu-user, which CTest puts before every test that starts one. qemu takes the
# target's dynamic loader and libraries from the cross toolchain's root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

# A C compiler as well: GoogleTest, built from source for the tests, enables C.
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries, headers and packages come from the target's root only, so that the host's (GTest's
# among them) are never taken for Arm ones; programs such as Python are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(SORTERS_QEMU NAMES qemu-aarch64 qemu-aarch64-static
             DOC "The qemu-user emulator that runs the Arm programs in the tests")
if(SORTERS_QEMU AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SORTERS_QEMU} -L /usr/aarch64-linux-gnu)
endif()
