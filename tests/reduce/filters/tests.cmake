# Tests of this folder; paths are relative to tests/reduce.
zvk_add_test(zvk_reduce_filters_tests
  SOURCES
    filters/FilterFactory_test.cpp
  LIBS
    zvk::reduce
)
