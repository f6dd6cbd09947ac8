# Sources of the plot engine, added to the application library: the plot records and what
# fills them from a processed frame. Nothing here includes the document or the plot models,
# so the document's worker can call it.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PlotData.h
  ${CMAKE_CURRENT_LIST_DIR}/ProfileEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProfileEngine.h
  ${CMAKE_CURRENT_LIST_DIR}/TemporalPlotEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TemporalPlotEngine.h
)
