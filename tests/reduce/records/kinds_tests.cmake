# Tests of this folder; paths are relative to tests/reduce.
zvk_add_test(zvk_reduce_record_kinds_tests
  SOURCES
    records/kinds_Corrupt_test.cpp
    records/kinds_FlatC_test.cpp
    records/kinds_FrameInfo_test.cpp
    records/kinds_ObjectParameters_test.cpp
    records/kinds_Seeds_test.cpp
    records/kinds_SourceInfo_test.cpp
  LIBS
    zvk::reduce
)

# The record-loading fuzz target (records/fuzz) replayed over the seeds of these kinds.
set(ZVK_RECORD_KIND_SEEDS
  kinds_frameinfo.bin
  kinds_objectparameters_current.bin
  kinds_objectparameters_typed.bin
  kinds_sourceinfo_current.bin
  kinds_sourceinfo_hostile_count.bin
  kinds_sourceinfo_short.bin
  kinds_sourceinfo_typed_v0.bin
  kinds_sourceinfo_typed_v1.bin
)
list(TRANSFORM ZVK_RECORD_KIND_SEEDS PREPEND ${PROJECT_SOURCE_DIR}/testdata/reduce/records/)
zvk_add_fuzz_seeds(zvk_reduce_record_load_fuzz zvk_reduce_record_load_fuzz_kinds_seeds SEEDS ${ZVK_RECORD_KIND_SEEDS})
