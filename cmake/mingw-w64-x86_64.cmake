# Cross-build for 64-bit Windows with Debian's mingw-w64 (POSIX threads flavour, which
# std::thread and std::mutex need). Used by scripts/windows for Qt and for the program.
# Libraries, headers and CMake packages come only from the target's roots: the mingw-w64 sysroot
# plus whatever the caller lists in CMAKE_FIND_ROOT_PATH (the Qt and GoogleTest built for Windows);
# programs (moc, rcc, uic, ninja) come from this machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TCERO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TCERO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TCERO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TCERO_MINGW}-windres)
set(CMAKE_AR ${TCERO_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${TCERO_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${TCERO_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs and discovery run through Wine.
find_program(TCERO_WINE wine)
if(TCERO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TCERO_WINE})
endif()
