# Tests of the Kelo calibration model (points, pages, file, spectral curves, copies).
zvk_add_test(zvk_reduce_kelo_model_tests
  SOURCES
    model_file_test.cpp
    model_fits_test.cpp
    model_merge_test.cpp
    model_page_test.cpp
    model_spectral_test.cpp
  LIBS zvk::reduce)

zvk_add_fuzz_replay(zvk_reduce_kelo_model_curves_fuzz
  SOURCES model_curves_fuzz.cpp
  LIBS zvk::reduce
  SEEDS
    ${PROJECT_SOURCE_DIR}/testdata/reduce/kelo/model/descending.txt
    ${PROJECT_SOURCE_DIR}/testdata/reduce/kelo/model/modtran.txt
    ${PROJECT_SOURCE_DIR}/testdata/reduce/kelo/model/response.txt
    ${PROJECT_SOURCE_DIR}/testdata/reduce/kelo/model/wide.txt)
