# Tests of this folder; paths are relative to tests/reduce. The golden test runs
# usercal/usercal_ref.py with Debian's python3 and replays its cases.
zvk_add_test(zvk_reduce_usercal_tests
  SOURCES
    usercal/UserCalExamples_test.cpp
    usercal/UserCalGolden_test.cpp
    usercal/UserCalTermination_test.cpp
    usercal/UserConverter_test.cpp
  LIBS
    zvk::reduce
)
# The private header of the loops lets the tests run both of their builds.
target_include_directories(zvk_reduce_usercal_tests PRIVATE ${PROJECT_SOURCE_DIR}/sdk/reduce/src
  ${PROJECT_SOURCE_DIR}/tests/common)
zvk_test_portable_loops_too(zvk_reduce_usercal_tests)
