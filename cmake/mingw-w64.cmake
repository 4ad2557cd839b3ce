# Cross-build for 64-bit Windows with Debian's mingw-w64 (POSIX threads), fully static so
# that orveli.exe and orveli_host_tests.exe need no DLL beside the system's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORVELI_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORVELI_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVELI_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVELI_MINGW_PREFIX}-windres)
set(CMAKE_AR ${ORVELI_MINGW_PREFIX}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${ORVELI_MINGW_PREFIX}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${ORVELI_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)  # node and npm run on the build machine
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Lets ctest (and test discovery) run the Windows programs here.
find_program(ORVELI_WINE NAMES wine wine64)
if(ORVELI_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVELI_WINE})
endif()
