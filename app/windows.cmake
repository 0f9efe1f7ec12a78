# The Windows program: one statically linked exe with its icon, picture,
# version and manifest.
add_executable(Vellisk WIN32
  ${CMAKE_CURRENT_SOURCE_DIR}/Vellisk.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/program.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/terminate_handler.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/res/vellisk.rc)
target_link_libraries(Vellisk PRIVATE vellisk_ui comctl32 ole32)
# Shipped stripped. The 32-bit exe declares Windows XP (5.01) as the oldest
# system it is built for (the default says 4.0).
target_link_options(Vellisk PRIVATE $<$<CONFIG:Release>:-s>)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  target_link_options(Vellisk PRIVATE -Wl,--subsystem,windows:5.01)
endif()
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/res/vellisk.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/res/vellisk.ico;${CMAKE_CURRENT_SOURCE_DIR}/res/folder_glyph.bmp;${CMAKE_CURRENT_SOURCE_DIR}/res/vellisk.manifest")
