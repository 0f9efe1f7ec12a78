# The Windows program: one statically linked exe with its icon, picture,
# version and manifest.
add_executable(Vellisk WIN32
  ${CMAKE_CURRENT_SOURCE_DIR}/Vellisk.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/res/vellisk.rc)
target_link_libraries(Vellisk PRIVATE vellisk_ui comctl32 ole32)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/res/vellisk.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/res/vellisk.ico;${CMAKE_CURRENT_SOURCE_DIR}/res/folder_glyph.bmp;${CMAKE_CURRENT_SOURCE_DIR}/res/vellisk.manifest")
