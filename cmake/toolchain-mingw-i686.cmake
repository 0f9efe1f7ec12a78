# Cross-compiles the shipped 32-bit program with Debian's mingw-w64 in the
# win32 thread model: the posix model's runtime (winpthread) imports
# GetTickCount64, which Windows XP lacks.
set(VELLISK_MINGW_ARCH i686)
set(VELLISK_MINGW_THREADS win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
