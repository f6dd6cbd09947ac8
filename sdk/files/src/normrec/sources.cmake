# Sources of this folder, added to the files library: norm tables as recordings.
target_sources(zvk_files PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/NormImagerFile.cpp
)
