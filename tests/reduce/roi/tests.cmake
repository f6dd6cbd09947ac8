# Tests of this folder, the statistics through a value table among them; paths are
# relative to tests/reduce.
zvk_add_test(zvk_reduce_roi_tests
  SOURCES
    roi/GetStatsLUT_test.cpp
    roi/Histogram_test.cpp
    roi/Isotherm_test.cpp
    roi/LineProfile_test.cpp
    roi/RoiC_test.cpp
    roi/RoiExport_test.cpp
    roi/RoiListFiles_test.cpp
    roi/RoiList_test.cpp
    roi/RoiRaster_test.cpp
    roi/Roi_test.cpp
    roi/StatsBands_test.cpp
    roi/Stats_test.cpp
  LIBS
    zvk::reduce
)

# The two ROI list readers' fuzz targets, replayed over the fixtures (both forms feed both
# targets: each must refuse the other's files cleanly).
set(zvk_roi_seeds
  ${PROJECT_SOURCE_DIR}/testdata/reduce/roi/count_257.sroi
  ${PROJECT_SOURCE_DIR}/testdata/reduce/roi/ellipse_fillspan_overflow.xml
  ${PROJECT_SOURCE_DIR}/testdata/reduce/roi/hostile.xml
  ${PROJECT_SOURCE_DIR}/testdata/reduce/roi/huge_points.sroi
  ${PROJECT_SOURCE_DIR}/testdata/reduce/roi/nan_slope_polyline.sroi
  ${PROJECT_SOURCE_DIR}/testdata/reduce/roi/nan_slope_polyline_through_load.sroi
  ${PROJECT_SOURCE_DIR}/testdata/reduce/roi/rect_nan_fillspan_overflow.sroi
  ${PROJECT_SOURCE_DIR}/testdata/reduce/roi/roilist.xml
  ${PROJECT_SOURCE_DIR}/testdata/reduce/roi/truncated.sroi
  ${PROJECT_SOURCE_DIR}/testdata/reduce/roi/v0_0_rect.sroi
  ${PROJECT_SOURCE_DIR}/testdata/reduce/roi/v0_2_rect.sroi
  ${PROJECT_SOURCE_DIR}/testdata/reduce/roi/v1_0_isotherm.sroi
  ${PROJECT_SOURCE_DIR}/testdata/reduce/roi/v1_3_polygon.sroi
  ${PROJECT_SOURCE_DIR}/testdata/reduce/roi/v1_5_two.sroi)
zvk_add_fuzz_replay(zvk_reduce_roilist_xml_fuzz
  SOURCES roi/fuzz/RoiListXml_fuzz.cpp LIBS zvk::reduce SEEDS ${zvk_roi_seeds})
zvk_add_fuzz_replay(zvk_reduce_roilist_binary_fuzz
  SOURCES roi/fuzz/RoiListBinary_fuzz.cpp LIBS zvk::reduce SEEDS ${zvk_roi_seeds})
