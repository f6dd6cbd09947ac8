# Sources of this folder, added to the application library: the files the document's worker
# reads, the qzr package container with its writer and the alignment file.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AlignmentFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AlignmentFile.h
  ${CMAKE_CURRENT_LIST_DIR}/QZRCreate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZRFileSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZRFileSystem.h
  ${CMAKE_CURRENT_LIST_DIR}/QZRFormat.h
  ${CMAKE_CURRENT_LIST_DIR}/QZRStreams.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZRStreams.h
)
