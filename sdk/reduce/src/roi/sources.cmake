# Sources of this folder, added to the reduce library: the ROI record and its shapes,
# rasterisation, statistics, histograms, isotherm regions, the ROI list and its files, exports and
# the flat C interfaces; also the statistics taken through a value table.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GetStatsLUT.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Histogram.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HistogramAvx2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Isotherm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LineProfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Roi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoiC.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoiExport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoiGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoiList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoiListBinary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoiListXml.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoiPixels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoiRaster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoiShapes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Stats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatsAvx2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatsBands.cpp
)
# Reached only on processors with AVX2 (see StatsAvx2() in Stats.h).
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/HistogramAvx2.cpp ${CMAKE_CURRENT_LIST_DIR}/StatsAvx2.cpp
  APPEND PROPERTY COMPILE_OPTIONS -mavx2)
# The typed statistics and histogram passes, one generated unit per element type.
zvk_add_kernel_family(zvk_reduce src/roi/Stats_source.cpp.in)
# The typed line-profile passes, likewise.
zvk_add_kernel_family(zvk_reduce src/roi/LineProfile_source.cpp.in)
