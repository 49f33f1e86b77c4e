# 32-bit Windows: the DLL that operators install.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
# The posix thread model: GoogleTest, which the tests of this build run under wine, needs
# std::mutex, which the win32 model lacks. The DLL links no C++ runtime and no thread library of
# either model (CMakeLists.txt names its libraries); the programs link theirs statically.
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Its programs run here under wine's 32-bit loader in qemu's user-mode emulation. This kernel runs
# no i386 executable itself, so wine must not re-execute itself (WINELOADERNOEXEC); the preloader
# (wine32-preloader) is started first instead, so that it reserves the low 2 GiB for Windows
# modules at once: without it wine probes the address space in 64 KiB pieces, about 45 s per start
# under qemu, against under a second.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all WINELOADERNOEXEC=1
  qemu-i386 /usr/lib/wine/wine-preloader /usr/lib/wine/wine)
