# Tests of the conversion context (with its one-pass correct-and-convert), the superframe
# merge and the sub-array helpers; paths are relative to tests/reduce.
zvk_add_test(zvk_reduce_context_tests
  SOURCES
    conversion/context_Abate_test.cpp
    conversion/context_Context_test.cpp
    conversion/context_CorrectAndConvert_test.cpp
    conversion/context_SubArray_test.cpp
  LIBS
    zvk::reduce
)
zvk_unity_alone(conversion/context_CorrectAndConvert_test.cpp)
