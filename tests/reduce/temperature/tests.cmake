# Tests of this folder; paths are relative to tests/reduce.
set_source_files_properties(temperature/TemperatureReference.cpp PROPERTIES COMPILE_OPTIONS
  "-O0;-ffp-contract=off")

zvk_add_test(zvk_reduce_temperature_tests
  SOURCES
    common/KernelReference.cpp
    temperature/ConvertTemperatureExamples_test.cpp
    temperature/ConvertTemperature_test.cpp
    temperature/TemperatureReference.cpp
    temperature/TemperatureScales_test.cpp
  LIBS
    zvk::reduce
)
# The private header of the loops lets the tests run both of their builds.
target_include_directories(zvk_reduce_temperature_tests PRIVATE common temperature
  ${PROJECT_SOURCE_DIR}/sdk/reduce/src)
