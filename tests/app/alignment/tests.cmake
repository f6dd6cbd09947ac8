# Test programs of this folder (paths relative to tests/app).
velmora_add_app_test(velmora_app_alignment_tests
  alignment/AlignmentFile_test.cpp
  alignment/AlignmentImageView_test.cpp
  alignment/AlignmentModel_test.cpp
  alignment/AlignmentPreview_test.cpp
  alignment/PythonCheck.h
  alignment/SpatialCalibrationModel_test.cpp
  LABELS document
)

# The alignment file reader's fuzz target, replayed over the files beside its README.
set(velmora_alignment_seeds
  affine-align.json
  default-align.json
  not-json.txt
  partial-align.json
)
list(TRANSFORM velmora_alignment_seeds PREPEND ${PROJECT_SOURCE_DIR}/testdata/app/alignment/)
zvk_add_fuzz_replay(velmora_alignment_file_fuzz
  SOURCES alignment/fuzz/AlignmentFile_fuzz.cpp ${PROJECT_SOURCE_DIR}/tests/common/FuzzReplayMain.h
  LIBS velmora_app
  SEEDS ${velmora_alignment_seeds})
