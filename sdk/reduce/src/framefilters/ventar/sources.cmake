# Sources of this folder, added to the reduce library: the Ventar frame-header filter.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VentarFilter.cpp
)
