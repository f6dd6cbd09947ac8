# Tests of the camera-family frame-header filters; paths are relative to tests/reduce.
zvk_add_test(zvk_reduce_camera_filters_tests
  SOURCES
    filters/brisel/YrdoFilters_test.cpp
    filters/halvex/HalvexFilter_test.cpp
    filters/murrel/MurrelFilter_test.cpp
    filters/r770/R770Filter_test.cpp
  LIBS
    zvk::reduce
)

# The camera filters against the python encoders and model of camera_filters_ref.py.
add_executable(zvk_reduce_camera_filters_dump filters/CameraFiltersDump.cpp)
target_link_libraries(zvk_reduce_camera_filters_dump PRIVATE zvk::reduce)
zvk_target_defaults(zvk_reduce_camera_filters_dump)
add_test(NAME zvk_reduce_camera_filters_python
  COMMAND ${ZVK_TEST_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/filters/camera_filters_ref.py
          --decode-frame $<TARGET_FILE:zvk_decode_frame> $<TARGET_FILE:zvk_reduce_camera_filters_dump>)
