# Sources of this folder, added to the application library.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Utils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Utils.h
)
include(${CMAKE_CURRENT_LIST_DIR}/engine/sources.cmake)
