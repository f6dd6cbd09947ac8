# Sources of this folder, added to the application library.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ImageryViewModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageryViewModule.h
)
