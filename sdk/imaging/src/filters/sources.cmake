# Sources of the image filters, added to the imaging library.
target_sources(zvk_imaging PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FileSubtractionFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilterFactory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilterKernels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilterLoops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilterLoopsAvx2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HighSensitivityFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HistoryFilters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PointFilters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpatialFilters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SubtractionFilters.cpp
)

# The filter loops give the same bits in both builds, so neither unit may contract a
# multiply and an add; the second is built for AVX2 and chosen at run time.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/FilterLoops.cpp ${CMAKE_CURRENT_LIST_DIR}/FilterLoopsAvx2.cpp
  PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/FilterLoopsAvx2.cpp APPEND PROPERTY COMPILE_OPTIONS -mavx2)
endif()
