# Tests of this folder; paths are relative to tests/reduce.
zvk_add_test(zvk_reduce_filters_tests
  SOURCES
    filters/AdjustFrameData_test.cpp
    filters/BasicFilter_test.cpp
    filters/FilterFactory_test.cpp
    filters/GenericFilter_test.cpp
    filters/UserFrameHeaderFilter_test.cpp
    filters/YUVToRGB_test.cpp
  LIBS
    zvk::reduce
    charls
)

# The raw-frame loops and the YUV conversion against the numpy models of filters_ref.py.
add_executable(zvk_reduce_filters_dump filters/FiltersDump.cpp)
target_link_libraries(zvk_reduce_filters_dump PRIVATE zvk::reduce)
zvk_target_defaults(zvk_reduce_filters_dump)
add_test(NAME zvk_reduce_filters_python
  COMMAND ${ZVK_TEST_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/filters/filters_ref.py
          $<TARGET_FILE:zvk_reduce_filters_dump>)
