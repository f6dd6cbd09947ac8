# Tests of the correction and merge-configuration record kinds; paths are relative to
# tests/reduce.
zvk_add_test(zvk_reduce_correction_records_tests
  SOURCES
    records/correction_NormTriple_test.cpp
    records/correction_Records_test.cpp
  LIBS
    zvk::reduce
)

# The record-loading fuzz target (records/fuzz) replayed over the seeds of these kinds.
set(ZVK_CORRECTION_RECORD_SEEDS
  correction_abatecfg_current.bin
  correction_abatecfg_short.bin
  correction_abatecfg_stream.bin
  correction_current.bin
  correction_hostile_size.bin
  correction_old.bin
)
list(TRANSFORM ZVK_CORRECTION_RECORD_SEEDS PREPEND ${PROJECT_SOURCE_DIR}/testdata/reduce/records/)
zvk_add_fuzz_seeds(zvk_reduce_record_load_fuzz zvk_reduce_record_load_fuzz_correction_seeds SEEDS ${ZVK_CORRECTION_RECORD_SEEDS})
