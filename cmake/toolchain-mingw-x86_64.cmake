# A 64-bit twin of the Windows build, used only to run the Windows tests
# under 64-bit Wine on machines that cannot run 32-bit programs.
set(VELLISK_MINGW_ARCH x86_64)
set(VELLISK_MINGW_THREADS posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
