# Sources of this folder, added to the reduce library. The chain members are generated from
# the element-type list, one unit per source type; the temperature models serve float and
# double only and sit in plain units.
set(zvk_usercal_units
  src/usercal/UserCalCoeffs.cpp
  src/usercal/UserCalLookup.cpp
  src/usercal/UserCalPlanck.cpp
  src/usercal/UserCalRegions.cpp
  src/usercal/UserCalibration.cpp
)
target_sources(zvk_reduce PRIVATE ${zvk_usercal_units})
# Every result depends on each multiply and add being rounded on its own, as in the generated
# units.
set_property(SOURCE ${zvk_usercal_units} APPEND PROPERTY COMPILE_OPTIONS -ffp-contract=off)

zvk_add_kernel_family(zvk_reduce src/usercal/UserCalChain_source.cpp.in)
