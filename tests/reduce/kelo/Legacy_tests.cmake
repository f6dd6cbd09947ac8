# Tests of the Kelo calibration's background image files and legacy tag-file form, their
# fuzz targets replayed over the seeds in testdata/reduce/kelo/legacy, and the python
# checks of the corrections and of the written set.
zvk_add_test(zvk_reduce_kelo_legacy_tests
  SOURCES
    forms_fixture.cpp
    legacy_background_test.cpp
    legacy_tags_test.cpp
  LIBS zvk::reduce)

# Corrections of random images against numpy and the exported legacy set parsed by python.
add_executable(zvk_reduce_kelo_legacy_dump LegacyDump.cpp)
target_link_libraries(zvk_reduce_kelo_legacy_dump PRIVATE zvk::reduce)
zvk_target_defaults(zvk_reduce_kelo_legacy_dump)
add_test(NAME reduce.kelo.legacy_ref
  COMMAND ${ZVK_TEST_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/legacy_ref.py $<TARGET_FILE:zvk_reduce_kelo_legacy_dump>
          ${CMAKE_CURRENT_BINARY_DIR}/legacy_ref)
set_tests_properties(reduce.kelo.legacy_ref PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")

# The readers' fuzz targets, with the tables, image and calibration their seeds name.
set(zvk_kelo_legacy_seeds
  aliases.inc
  corrected.bgimg
  escape.inc
  float.bgimg
  huge.bgimg
  overrides.inc
  rgb48.bgimg
)
list(TRANSFORM zvk_kelo_legacy_seeds PREPEND ${PROJECT_SOURCE_DIR}/testdata/reduce/kelo/legacy/)
zvk_add_fuzz_replay(zvk_reduce_kelo_bgimg_fuzz SOURCES fuzz/BackgroundFile_fuzz.cpp fuzz/LegacyFiles.cpp
  LIBS zvk::reduce SEEDS ${zvk_kelo_legacy_seeds})
zvk_add_fuzz_replay(zvk_reduce_kelo_include_fuzz SOURCES fuzz/KeloInclude_fuzz.cpp fuzz/LegacyFiles.cpp
  LIBS zvk::reduce SEEDS ${zvk_kelo_legacy_seeds})
