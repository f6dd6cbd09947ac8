# The AVX2 build of the correction loops (see ApplyNUCAvx2.h), added to the reduce library:
# units of their own, one per source type with every destination, compiled with -mavx2 on
# top of the family's options and reached only on processors with AVX2. The baseline members
# are generated in the library's CMakeLists.txt.
zvk_add_kernel_family(zvk_reduce src/nuc/ApplyNUCAvx2_pair.cpp.in PER_PAIR DESTINATIONS_PER_UNIT 10)
get_target_property(zvk_nuc_units zvk_reduce SOURCES)
list(FILTER zvk_nuc_units INCLUDE REGEX "/ApplyNUCAvx2_[a-z0-9_]+_from_[a-z0-9]+\\.cpp$")
set_property(SOURCE ${zvk_nuc_units} APPEND PROPERTY COMPILE_OPTIONS -mavx2)
