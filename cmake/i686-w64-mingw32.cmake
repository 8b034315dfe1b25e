# Cross build for 32-bit Windows with MinGW-w64; executables run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(VOK_MINGW_PREFIX i686-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${VOK_MINGW_PREFIX}-gcc-posix ${VOK_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${VOK_MINGW_PREFIX}-g++-posix ${VOK_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${VOK_MINGW_PREFIX}-windres)

# Libraries and headers come from the MinGW root only. CMake packages are looked for there first
# and then where CMAKE_PREFIX_PATH points, so that an SDK unzipped anywhere is found.
set(CMAKE_FIND_ROOT_PATH /usr/${VOK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# SSE2 arithmetic, as on x86-64: floats round the same way as in the Linux build, never through
# x87's wider registers.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

# The GCC runtime is linked as DLLs, never statically: the top-level CMakeLists.txt ships them
# beside ours, so that exceptions cross from one module to another.

find_program(VOK_WINE NAMES wine wine-stable)
if(VOK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VOK_WINE})
endif()
