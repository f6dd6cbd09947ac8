# Tests of the Kelo calibration's background image files and legacy tag-file form, their
# fuzz targets replayed over the seeds in testdata/reduce/kelo/legacy, and the python
# checks of the corrections and of the written set.
zvk_add_test(zvk_reduce_kelo_legacy_tests
  SOURCES
    forms_fixture.cpp
    legacy_background_test.cpp
    legacy_tags_test.cpp
  LIBS zvk::reduce)
