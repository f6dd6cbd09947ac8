# Sources of this folder, added to the application library.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QZRCreate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZRFileSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZRFileSystem.h
  ${CMAKE_CURRENT_LIST_DIR}/QZRFormat.h
  ${CMAKE_CURRENT_LIST_DIR}/QZRStreams.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZRStreams.h
)
