# Test programs of this folder (paths relative to tests/app).
velmora_add_app_test(velmora_app_alignment_tests
  alignment/AlignmentImageView_test.cpp
  alignment/AlignmentModel_test.cpp
  alignment/AlignmentPreview_test.cpp
  alignment/PythonCheck.h
  alignment/SpatialCalibrationModel_test.cpp
  LABELS document
)
