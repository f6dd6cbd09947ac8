# Sources of this folder, added to the application library: the alignment file.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AlignmentFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AlignmentFile.h
)
