# Sources of this folder, added to the imaging library.
target_sources(zvk_imaging PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ImageData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Reducer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReducerEmissivity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReducerFilters.cpp
)
