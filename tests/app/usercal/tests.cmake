# Test programs of this folder (paths relative to tests/app).
velmora_add_app_test(velmora_app_usercal_tests
  usercal/FovCalculatorModel_test.cpp
  usercal/SafTagsLookup_test.cpp
  usercal/UserBadPixelPicker_test.cpp
  usercal/UserCalibrationBatchApply_test.cpp
  usercal/UserCalibrationGraph_test.cpp
  usercal/UserCalibrationModelRois_test.cpp
  usercal/UserCalibrationModel_test.cpp
  usercal/UserCalibrationPageModel_test.cpp
  usercal/UserCalibrationResponses_test.cpp
  usercal/UserCalibrationRowModel_test.cpp
  usercal/UserCalibrationTags_test.cpp
  usercal/UserCorrectionWindowModel_test.cpp
)
