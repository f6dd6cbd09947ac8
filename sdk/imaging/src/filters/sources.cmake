# Sources of the image filters, added to the imaging library.
target_sources(zvk_imaging PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FilterFactory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilterKernels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HighSensitivityFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HistoryFilters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PointFilters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpatialFilters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SubtractionFilters.cpp
)
