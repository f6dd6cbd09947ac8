# Sources of this folder, added to the files library: PTW movies.
target_sources(zvk_files PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PTWImagerFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PTWLayout.h
  ${CMAKE_CURRENT_LIST_DIR}/PTWWriter.cpp
)
