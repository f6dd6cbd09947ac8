# Sources of this folder, added to the application library.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QtFileAdapter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtFileAdapter.h
  ${CMAKE_CURRENT_LIST_DIR}/QtTypedBuffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtTypedBuffer.h
)
