# Sources of this folder, added to the application library: the user calibration under
# edit with its pages, rows of points, spectral responses, graphs, NUC slots, background
# correction and batch apply; the bad-pixel picker; the correction and calibration window
# models.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BackgroundMean.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackgroundMean.h
  ${CMAKE_CURRENT_LIST_DIR}/BadPixelRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BadPixelRecords.h
  ${CMAKE_CURRENT_LIST_DIR}/FovCalculatorModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FovCalculatorModel.h
  ${CMAKE_CURRENT_LIST_DIR}/SafTagLookupModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SafTagLookupModel.h
  ${CMAKE_CURRENT_LIST_DIR}/SafTagsLookupListModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SafTagsLookupListModel.h
  ${CMAKE_CURRENT_LIST_DIR}/UserBadPixelPickerModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserBadPixelPickerModel.h
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationBackgroundCorrectionModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationBackgroundCorrectionModel.h
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationBatchApplyModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationBatchApplyModel.h
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationGraph.h
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationGraphItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationGraphItem.h
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationMeasurementModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationMeasurementModel.h
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationModel.h
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationModelFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationModelResponses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationModelRois.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationModelRows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationModelTags.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationNucModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationNucModel.h
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationPageChecks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationPageModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationPageModel.h
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationReflectedRadianceModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationReflectedRadianceModel.h
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationResponseModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationResponseModel.h
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationRowModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationRowModel.h
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationTagListModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationTagListModel.h
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationWindowModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationWindowModel.h
  ${CMAKE_CURRENT_LIST_DIR}/UserCorrectionWindowModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserCorrectionWindowModel.h
)
