# Sources of this folder, added to the application library: the graph and its number
# formats, the histogram, line-profile and temporal-plot models and their CSV files.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CsvFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CsvFile.h
  ${CMAKE_CURRENT_LIST_DIR}/GraphFormats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GraphFormats.h
  ${CMAKE_CURRENT_LIST_DIR}/GraphTitles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GraphTitles.h
  ${CMAKE_CURRENT_LIST_DIR}/GraphView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GraphView.h
  ${CMAKE_CURRENT_LIST_DIR}/GraphViewItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GraphViewItem.h
  ${CMAKE_CURRENT_LIST_DIR}/GraphViewPainting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HistogramItemModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HistogramItemModel.h
  ${CMAKE_CURRENT_LIST_DIR}/HistogramModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HistogramModel.h
  ${CMAKE_CURRENT_LIST_DIR}/LineProfileItemModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LineProfileItemModel.h
  ${CMAKE_CURRENT_LIST_DIR}/LineProfileModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LineProfileModel.h
  ${CMAKE_CURRENT_LIST_DIR}/LineProfileModelCsv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlotItemModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlotItemModel.h
  ${CMAKE_CURRENT_LIST_DIR}/PlotListModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlotListModel.h
  ${CMAKE_CURRENT_LIST_DIR}/TemporalPlotItemModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TemporalPlotItemModel.h
  ${CMAKE_CURRENT_LIST_DIR}/TemporalPlotModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TemporalPlotModel.h
  ${CMAKE_CURRENT_LIST_DIR}/TemporalPlotModelAxis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TemporalPlotModelCsv.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/engine/sources.cmake)
