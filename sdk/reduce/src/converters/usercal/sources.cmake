# Sources of this folder, added to the reduce library. The chain members are generated from
# the element-type list, one unit per source type; the temperature models serve float and
# double only and sit in plain units.
set(zvk_usercal_units
  src/converters/usercal/UserCalCoeffs.cpp
  src/converters/usercal/UserCalLookup.cpp
  src/converters/usercal/UserCalPlanck.cpp
  src/converters/usercal/UserCalRegions.cpp
  src/converters/usercal/UserCalibration.cpp
)
target_sources(zvk_reduce PRIVATE ${zvk_usercal_units})
# Every result depends on each multiply and add being rounded on its own, as in the generated
# units.
set_property(SOURCE ${zvk_usercal_units} APPEND PROPERTY COMPILE_OPTIONS -ffp-contract=off)

zvk_add_kernel_family(zvk_reduce src/converters/usercal/UserCalChain_source.cpp.in)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  # The AVX2 build of the whole-frame chain with one record (see UserCalAvx2.h): its own
  # units, compiled with -mavx2 on top of the family's options and reached only on processors
  # with AVX2; the baseline members learn that it exists.
  zvk_add_kernel_family(zvk_reduce src/converters/usercal/UserCalAvx2_source.cpp.in)
  get_target_property(zvk_usercal_generated zvk_reduce SOURCES)
  set(zvk_usercal_avx2 ${zvk_usercal_generated})
  list(FILTER zvk_usercal_avx2 INCLUDE REGEX "/UserCalAvx2_[a-z0-9]+\\.cpp$")
  set_property(SOURCE ${zvk_usercal_avx2} APPEND PROPERTY COMPILE_OPTIONS -mavx2)
  list(FILTER zvk_usercal_generated INCLUDE REGEX "/UserCalChain_[a-z0-9]+\\.cpp$")
  set_property(SOURCE ${zvk_usercal_generated} APPEND PROPERTY COMPILE_DEFINITIONS ZVK_USERCAL_AVX2=1)
endif()

# The converter, plain arithmetic like the loops it drives.
target_sources(zvk_reduce PRIVATE src/converters/usercal/UserConverter.cpp)
set_property(SOURCE src/converters/usercal/UserConverter.cpp APPEND PROPERTY COMPILE_OPTIONS -ffp-contract=off)
