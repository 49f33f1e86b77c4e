# ---- A host built as the real one is (32-bit Windows builds) -----------------------------------
# msvc-host.exe: compiled by clang in MSVC mode and linked by lld-link with no C runtime, from its
# own source, so it calls the DLL exactly as an MSVC-built host does. Included from
# tests/CMakeLists.txt, whose strellix_wine_test gives its game the build's wine prefix.
find_program(STRELLIX_MSVC_CLANG NAMES clang++-14 clang++ REQUIRED)
find_program(STRELLIX_LLD_LINK NAMES lld-link-14 lld-link REQUIRED)
find_program(STRELLIX_DLLTOOL NAMES llvm-dlltool-14 llvm-dlltool REQUIRED)
find_program(STRELLIX_LLVM_NM NAMES llvm-nm-14 llvm-nm REQUIRED)

set(msvc_source ${CMAKE_CURRENT_SOURCE_DIR}/msvc-host)
set(msvc_build ${CMAKE_CURRENT_BINARY_DIR}/msvc-host)
add_custom_command(OUTPUT ${msvc_build}/kernel32.lib
  COMMAND ${CMAKE_COMMAND} -E make_directory ${msvc_build}
  COMMAND ${STRELLIX_DLLTOOL} -m i386 -d ${msvc_source}/kernel32.def -l ${msvc_build}/kernel32.lib -k
  DEPENDS ${msvc_source}/kernel32.def
  COMMENT "Import library of the MSVC-ABI host")
# Its warnings are errors where the build's are (the presets).
set(msvc_warning_as_error "")
if(CMAKE_COMPILE_WARNING_AS_ERROR)
  set(msvc_warning_as_error -Werror)
endif()
add_custom_command(OUTPUT ${msvc_build}/MsvcHost.obj
  COMMAND ${CMAKE_COMMAND} -E make_directory ${msvc_build}
  COMMAND ${STRELLIX_MSVC_CLANG} --target=i686-pc-windows-msvc -std=c++20 -O2 -ffreestanding
    -fno-builtin -fno-exceptions -fno-rtti -fno-stack-protector -Wall -Wextra ${msvc_warning_as_error}
    -c ${msvc_source}/MsvcHost.cpp -o ${msvc_build}/MsvcHost.obj
  DEPENDS ${msvc_source}/MsvcHost.cpp
  COMMENT "Compiling the MSVC-ABI host (clang, i686-pc-windows-msvc)")
add_custom_command(OUTPUT ${msvc_build}/msvc-host.exe
  COMMAND ${STRELLIX_LLD_LINK} /entry:start /subsystem:console /nodefaultlib
    ${msvc_build}/MsvcHost.obj ${msvc_build}/kernel32.lib /out:${msvc_build}/msvc-host.exe
  DEPENDS ${msvc_build}/MsvcHost.obj ${msvc_build}/kernel32.lib
  COMMENT "Linking the MSVC-ABI host (lld-link, no C runtime)")
add_custom_target(strellix_msvc_host ALL DEPENDS ${msvc_build}/msvc-host.exe)

# Its game against the DLL under wine32: every answer, and ESP, EBX, ESI, EDI, EBP across each call.
add_test(NAME msvc-host.game
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${msvc_build}/msvc-host.exe $<TARGET_FILE:strellix>)
strellix_wine_test(msvc-host.game)
# The DLL's one export is the name that compiler gives the host's declaration of talk.
add_test(NAME msvc-host.export-name
  COMMAND sh ${msvc_source}/check-export-name.sh ${STRELLIX_MSVC_CLANG} ${STRELLIX_LLVM_NM}
    ${CMAKE_OBJDUMP} ${msvc_source}/DeclaredTalk.cpp $<TARGET_FILE:strellix>)
