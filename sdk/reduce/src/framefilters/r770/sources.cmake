# Sources of this folder, added to the reduce library: the R770 camera header with the
# byte-order units it shares with the VFF basic data, its record mapping, and the R770 filter.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ByteOrderUnits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/R770Filter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/R770Header.cpp
)
