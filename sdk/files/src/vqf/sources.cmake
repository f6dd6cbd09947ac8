# Sources of this folder, added to the files library: VQF radiometric images.
target_sources(zvk_files PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VQFImagerFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VQFLayout.h
)
