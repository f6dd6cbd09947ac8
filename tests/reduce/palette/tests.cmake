# Tests of this folder; paths are relative to tests/reduce.
zvk_add_test(zvk_reduce_palette_tests
  SOURCES
    palette/Palette_test.cpp
  LIBS
    zvk::reduce
)
