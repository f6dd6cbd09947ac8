# Sources of this folder, added to the reduce library; the members are generated from the
# element-type list (see the zvk_add_kernel_family lines in the library's CMakeLists.txt).
target_sources(zvk_reduce PRIVATE
  src/temperature/ConvertTemperature.cpp
  src/temperature/TemperatureScales.cpp
)

# The AVX2 build of the contiguous loops (see ConvertTemperatureAvx2.h): its own units,
# compiled with -mavx2 on top of the family's options and reached only on processors with
# AVX2.
zvk_add_kernel_family(zvk_reduce src/temperature/ConvertTemperatureAvx2_source.cpp.in)
get_target_property(zvk_temperature_units zvk_reduce SOURCES)
list(FILTER zvk_temperature_units INCLUDE REGEX "/ConvertTemperatureAvx2_[a-z0-9]+\\.cpp$")
set_property(SOURCE ${zvk_temperature_units} APPEND PROPERTY COMPILE_OPTIONS -mavx2)
