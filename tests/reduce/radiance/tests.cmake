# Tests of this folder; paths are relative to tests/reduce. The golden test runs
# radiance/radiance_ref.py with Debian's python3 and replays its cases.
zvk_add_test(zvk_reduce_radiance_tests
  SOURCES
    radiance/ToRadianceExamples_test.cpp
    radiance/ToRadianceGolden_test.cpp
  LIBS
    zvk::reduce
)
# The private header of the loops lets the tests run both of their builds.
target_include_directories(zvk_reduce_radiance_tests PRIVATE ${PROJECT_SOURCE_DIR}/sdk/reduce/src)
zvk_test_portable_loops_too(zvk_reduce_radiance_tests)
