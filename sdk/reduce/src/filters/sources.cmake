# Sources of this folder, added to the reduce library: the frame-header filter contract
# and its registry.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Filter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilterFactory.cpp
)
