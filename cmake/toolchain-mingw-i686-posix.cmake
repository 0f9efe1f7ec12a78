# The tests of the 32-bit build, cross-compiled in the posix thread model:
# GoogleTest and the folder-chooser tests need std::thread and std::mutex,
# which the win32 model's runtime (GCC 12) lacks. Only the shipped program
# (toolchain-mingw-i686.cmake) must do without them.
set(VELLISK_MINGW_ARCH i686)
set(VELLISK_MINGW_THREADS posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
