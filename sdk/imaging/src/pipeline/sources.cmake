# Sources of this folder, added to the imaging library.
target_sources(zvk_imaging PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FilePlayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilePlayerNavigation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilePlayerTimes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IsothermUpdater.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Pipeline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PipelineRanges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Reducer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReducerEmissivity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReducerFilters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReducerFramePass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScaleUpdater.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SegmentationUpdater.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatsUpdater.cpp
)
