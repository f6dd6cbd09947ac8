# Tests of the camera-family frame-header filters; paths are relative to tests/reduce.
zvk_add_test(zvk_reduce_camera_filters_tests
  SOURCES
    filters/murrel/MurrelFilter_test.cpp
  LIBS
    zvk::reduce
)
