# Tests of this folder and of the units below it; paths are relative to tests/reduce.
zvk_add_test(zvk_reduce_conversion_tests
  SOURCES
    conversion/ConverterFactory_test.cpp
    conversion/Converter_test.cpp
    conversion/RGBConverter_test.cpp
    conversion/TemperatureConverter_test.cpp
    units/Units_test.cpp
  LIBS
    zvk::reduce
)
