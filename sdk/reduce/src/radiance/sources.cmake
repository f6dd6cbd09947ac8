# Sources of this folder, added to the reduce library; the members are generated from the
# element-type list, one unit per source type.
target_sources(zvk_reduce PRIVATE src/radiance/ToRadiance.cpp)
# The single value and the table builder evaluate the rule here: each operation rounded on
# its own, as in the generated units.
set_property(SOURCE src/radiance/ToRadiance.cpp APPEND PROPERTY COMPILE_OPTIONS -ffp-contract=off)

zvk_add_kernel_family(zvk_reduce src/radiance/ToRadiance_source.cpp.in)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  # The AVX2 build of the whole-frame loops (see ToRadianceAvx2.h): its own units, compiled
  # with -mavx2 on top of the family's options and reached only on processors with AVX2.
  zvk_add_kernel_family(zvk_reduce src/radiance/ToRadianceAvx2_source.cpp.in)
  get_target_property(zvk_radiance_units zvk_reduce SOURCES)
  list(FILTER zvk_radiance_units INCLUDE REGEX "/ToRadianceAvx2_[a-z0-9]+\\.cpp$")
  set_property(SOURCE ${zvk_radiance_units} APPEND PROPERTY COMPILE_OPTIONS -mavx2)
endif()
