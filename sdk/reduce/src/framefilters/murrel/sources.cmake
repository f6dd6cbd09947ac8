# Sources of this folder, added to the reduce library: the R9100 header filter.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MurrelFilter.cpp
)
