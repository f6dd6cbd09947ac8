# Tests of this folder; paths are relative to tests/reduce. The golden test runs
# converters/usercal/usercal_ref.py with Debian's python3 and replays its cases.
zvk_add_test(zvk_reduce_usercal_tests
  SOURCES
    converters/usercal/UserCalExamples_test.cpp
    converters/usercal/UserCalGolden_test.cpp
    converters/usercal/UserCalTermination_test.cpp
    converters/usercal/UserConverter_test.cpp
  LIBS
    zvk::reduce
)
zvk_unity_alone(converters/usercal/UserCalTermination_test.cpp)
# The private header of the loops lets the tests run both of their builds.
target_include_directories(zvk_reduce_usercal_tests PRIVATE ${PROJECT_SOURCE_DIR}/sdk/reduce/src
  ${PROJECT_SOURCE_DIR}/tests/common)
zvk_test_portable_loops_too(zvk_reduce_usercal_tests)

# The converter's results against the python model of the chain.
add_executable(zvk_reduce_userconv_dump converters/usercal/UserConverterDump.cpp)
target_link_libraries(zvk_reduce_userconv_dump PRIVATE zvk::reduce)
target_include_directories(zvk_reduce_userconv_dump PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
zvk_target_defaults(zvk_reduce_userconv_dump)
add_test(NAME zvk_reduce_userconv_python
  COMMAND ${ZVK_TEST_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/converters/usercal/usercal_ref.py --converter
          $<TARGET_FILE:zvk_reduce_userconv_dump>)

# The converter's fuzz target, replayed over the calibration files of testdata/reduce/kelo
# and the made scripts of testdata/reduce/usercal.
file(GLOB zvk_userconv_seeds ${PROJECT_SOURCE_DIR}/testdata/reduce/kelo/*.kelo
  ${PROJECT_SOURCE_DIR}/testdata/reduce/usercal/*.bin)
zvk_add_fuzz_replay(zvk_reduce_userconv_fuzz SOURCES converters/usercal/fuzz/UserConverter_fuzz.cpp LIBS zvk::reduce
  SEEDS ${zvk_userconv_seeds})
