# Tests of this folder; paths are relative to tests/reduce.

# Prints the registries as a fresh process first sees them (first use happens once per
# process, so the tests run it as a child).
add_executable(zvk_reduce_registry_probe records/RegistryProbe_main.cpp)
target_link_libraries(zvk_reduce_registry_probe PRIVATE zvk::reduce)
zvk_target_defaults(zvk_reduce_registry_probe)

zvk_add_test(zvk_reduce_records_tests
  SOURCES
    records/ReduceObjectFactory_test.cpp
    records/ReduceObject_test.cpp
    records/ReduceObjectsC_test.cpp
  LIBS
    zvk::reduce
)
target_compile_definitions(zvk_reduce_records_tests PRIVATE
  ZVK_REGISTRY_PROBE="$<TARGET_FILE:zvk_reduce_registry_probe>")
add_dependencies(zvk_reduce_records_tests zvk_reduce_registry_probe)

# Record loading through the registry by type GUID; the seeds of the record kinds are
# replayed by their own tests (kinds_tests.cmake).
zvk_add_fuzz_replay(zvk_reduce_record_load_fuzz
  SOURCES records/fuzz/RecordLoad_fuzz.cpp
  LIBS zvk::reduce
  SEEDS
    ${PROJECT_SOURCE_DIR}/testdata/reduce/records/truncated_header.bin
    ${PROJECT_SOURCE_DIR}/testdata/reduce/records/unknown_kind.bin
)
