# Tests of this folder; paths are relative to tests/reduce.
zvk_add_test(zvk_reduce_further_records_tests
  SOURCES
    records/further_ColorPal_test.cpp
    records/further_Records_test.cpp
  LIBS
    zvk::reduce
)

# The record-loading fuzz target (records/fuzz) replayed over the seeds of these kinds,
# written by testdata/reduce/records/further_seeds.py.
set(ZVK_RECORD_FURTHER_SEEDS
  further_fov_current.bin
  further_fov_typed.bin
  further_quarnel.bin
  further_workspace.bin
  further_workspace_hostile_count.bin
)
list(TRANSFORM ZVK_RECORD_FURTHER_SEEDS PREPEND ${PROJECT_SOURCE_DIR}/testdata/reduce/records/)
zvk_add_fuzz_seeds(zvk_reduce_record_load_fuzz zvk_reduce_record_load_fuzz_further_seeds SEEDS ${ZVK_RECORD_FURTHER_SEEDS})
