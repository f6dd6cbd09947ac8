# Sources of this folder, added to the files library: still images, 16-bit PNG, JPEG-LS
# and radiometric JPEG as recordings.
target_sources(zvk_files PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ImageImagerFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageImagerFileFrames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageLayout.h
)
