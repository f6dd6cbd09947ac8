# Tests of this folder; paths are relative to tests/reduce.
zvk_add_test(zvk_reduce_filters_tests
  SOURCES
    framefilters/AdjustFrameData_test.cpp
    framefilters/BasicFilter_test.cpp
    framefilters/BayerFilter_test.cpp
    framefilters/FilterFactory_test.cpp
    framefilters/GenericFilter_test.cpp
    framefilters/QVJFilter_test.cpp
    framefilters/QuarnelFilter_test.cpp
    framefilters/UserFrameHeaderFilter_test.cpp
    framefilters/YUVToRGB_test.cpp
  LIBS
    zvk::reduce
    charls
)
zvk_unity_alone(framefilters/BayerFilter_test.cpp framefilters/GenericFilter_test.cpp)
zvk_test_portable_loops_too(zvk_reduce_filters_tests)

# The raw-frame loops and the YUV conversion against the numpy models of filters_ref.py.
add_executable(zvk_reduce_filters_dump framefilters/FiltersDump.cpp)
target_link_libraries(zvk_reduce_filters_dump PRIVATE zvk::reduce)
zvk_target_defaults(zvk_reduce_filters_dump)
add_test(NAME zvk_reduce_filters_python
  COMMAND ${ZVK_TEST_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/framefilters/filters_ref.py
          $<TARGET_FILE:zvk_reduce_filters_dump>)
add_test(NAME zvk_reduce_filters_python.portable
  COMMAND ${ZVK_TEST_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/framefilters/filters_ref.py
          $<TARGET_FILE:zvk_reduce_filters_dump>)
set_tests_properties(zvk_reduce_filters_python.portable PROPERTIES ENVIRONMENT "ZVK_NO_AVX2=1")

# The filters' fuzz target, replayed over the fixtures of testdata/reduce/filters.
set(zvk_filters_seeds
  bayer_grbg_short.bin
  bayer_rg8.bin
  gray16_hostile_margins.bin
  gray16_margins.bin
  mono8_jpegls.bin
  mono8_jpegls_cut.bin
  quarnel.bin
  qvj_rs_block96.bin
  qvj_sc.bin
  user.bin
  user_hostile.bin
  varuser.bin
  varuser_count_past_end.bin
  yuy2_interlaced.bin
)
list(TRANSFORM zvk_filters_seeds PREPEND ${PROJECT_SOURCE_DIR}/testdata/reduce/filters/)
zvk_add_fuzz_replay(zvk_reduce_filters_fuzz SOURCES framefilters/fuzz/Filters_fuzz.cpp LIBS zvk::reduce
  SEEDS ${zvk_filters_seeds})
