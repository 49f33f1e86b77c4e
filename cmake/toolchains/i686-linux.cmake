# 32-bit Linux: exactly the host's binary layout. This kernel (like many CI hosts) refuses 32-bit
# executables, so the tests run under qemu-i386. CMAKE_SYSTEM_NAME makes CMake treat the build as
# cross-compiled, which is what makes it prefix test commands with the emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386)
