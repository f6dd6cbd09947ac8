# Sources of this folder, added to the files library: raw camera frames with their
# ".info" and ".psmap" side files.
target_sources(zvk_files PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RawImagerFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RawImagerFileFrames.cpp
)
