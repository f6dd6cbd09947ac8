# Tests of the camera-family frame-header filters; paths are relative to tests/reduce.
zvk_add_test(zvk_reduce_camera_filters_tests
  SOURCES
    framefilters/CameraFiltersCorrupt_test.cpp
    framefilters/brisel/YrdoFilters_test.cpp
    framefilters/halvex/HalvexFilter_test.cpp
    framefilters/k415/K415Filter_test.cpp
    framefilters/murrel/MurrelFilter_test.cpp
    framefilters/r770/R770Filter_test.cpp
  LIBS
    zvk::reduce
)
# The K415 turned copy and the Brisel masked copy have AVX2 loops: both builds are tested.
zvk_test_portable_loops_too(zvk_reduce_camera_filters_tests)

# The camera filters against the python encoders and model of camera_filters_ref.py.
add_executable(zvk_reduce_camera_filters_dump framefilters/CameraFiltersDump.cpp)
target_link_libraries(zvk_reduce_camera_filters_dump PRIVATE zvk::reduce)
zvk_target_defaults(zvk_reduce_camera_filters_dump)
add_test(NAME zvk_reduce_camera_filters_python
  COMMAND ${ZVK_TEST_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/framefilters/camera_filters_ref.py
          --decode-frame $<TARGET_FILE:zvk_decode_frame> $<TARGET_FILE:zvk_reduce_camera_filters_dump>)

# The fuzz target over the filters' frame operations, replayed over its seeds.
set(zvk_camera_filter_seeds
  brisel_iims.bin
  brisel_yrdo.bin
  halvex.bin
  k415_bgr.bin
  k415_flipped_swapped.bin
  k415_gige.bin
  k415_jpegls.bin
  k415_mjpg.bin
  k415_plain.bin
  lattor.bin
  murrel.bin
  murrel_narrow_header.bin
  r770_big_endian.bin
  r770_uyvy.bin
  ventar.bin
)
list(TRANSFORM zvk_camera_filter_seeds PREPEND ${PROJECT_SOURCE_DIR}/testdata/reduce/filters/camera/)
zvk_add_fuzz_replay(zvk_reduce_camera_filters_fuzz SOURCES framefilters/fuzz/CameraFilters_fuzz.cpp LIBS zvk::reduce
  SEEDS ${zvk_camera_filter_seeds})
