# Test programs of this folder (paths relative to tests/app).

# The qzr package container: round trips through Create, the settings stream, saves of it
# killed part way, and the refusal of damaged packages; the alignment file's reader and
# writer.
velmora_add_app_test(velmora_app_formats_tests
  formats/AlignmentFile_test.cpp
  formats/QZRFileSystem_test.cpp
  formats/QZRSettingsSaveKill_test.cpp
  formats/QZRTestSupport.h
  LABELS document
)
zvk_unity_alone(formats/QZRSettingsSaveKill_test.cpp)

# The container's fuzz target, replayed over packages made by its writer (see the README
# beside the seeds).
set(velmora_qzr_seeds
  absolute_name.qzr
  bad_check.qzr
  dotdot_in_folder.qzr
  dotdot_name.qzr
  folders.qzr
  huge_count.qzr
  huge_name.qzr
  no_entries.qzr
  offset_past_end.qzr
  package.qzr
  short_record.qzr
  truncated.qzr
  truncated_entry.qzr
)
list(TRANSFORM velmora_qzr_seeds PREPEND ${PROJECT_SOURCE_DIR}/testdata/app/formats/)
zvk_add_fuzz_replay(velmora_qzr_fuzz
  SOURCES formats/fuzz/QZRFileSystem_fuzz.cpp ${PROJECT_SOURCE_DIR}/tests/common/FuzzReplayMain.h
  LIBS velmora_app
  SEEDS ${velmora_qzr_seeds})

# The alignment file reader's fuzz target, replayed over the files beside its README.
set(velmora_alignment_seeds
  affine-align.json
  default-align.json
  not-json.txt
  partial-align.json
)
list(TRANSFORM velmora_alignment_seeds PREPEND ${PROJECT_SOURCE_DIR}/testdata/app/formats/)
zvk_add_fuzz_replay(velmora_alignment_file_fuzz
  SOURCES formats/fuzz/AlignmentFile_fuzz.cpp ${PROJECT_SOURCE_DIR}/tests/common/FuzzReplayMain.h
  LIBS velmora_app
  SEEDS ${velmora_alignment_seeds})
