# Sources of this folder, added to the files library: MATLAB matrix files as recordings.
target_sources(zvk_files PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MATImagerFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MATLayout.h
)
