# Sources of this folder, added to the reduce library: the Cyanel measurement model, its
# radiance fit and the converter; the model's bulk families, one generated unit per source
# type for all twelve, with their dispatchers and stores.
target_sources(zvk_reduce PRIVATE
  src/converters/cyanel/CyaMeasConv.cpp
  src/converters/cyanel/CyanelConverter.cpp
  src/converters/cyanel/CyanelRadianceFit.cpp
)
# The stores round as the generated units do, and keep -O2 in the sanitizer build with them:
# named by its full path, as the generated units are, for zvk_keep_kernels_optimised (called
# from the top folder) to find its options.
set(zvk_cyanel_bulk ${CMAKE_CURRENT_SOURCE_DIR}/src/converters/cyanel/CyaBulk.cpp)
target_sources(zvk_reduce PRIVATE ${zvk_cyanel_bulk})
set_property(SOURCE ${zvk_cyanel_bulk} APPEND PROPERTY COMPILE_OPTIONS -ffp-contract=off)

zvk_add_kernel_family(zvk_reduce src/converters/cyanel/CyaMembers_source.cpp.in)
if(ZVK_SANITIZE)
  # Their stores convert every double a model can give (NaN, infinities, values past every
  # integer range): the sanitizer build also checks that no conversion overflows.
  get_target_property(zvk_cyanel_units zvk_reduce SOURCES)
  list(FILTER zvk_cyanel_units INCLUDE REGEX "(/generated/src/converters/cyanel/Cya[A-Za-z]+_[a-z0-9]+|src/converters/cyanel/CyaBulk)\\.cpp$")
  set_property(SOURCE ${zvk_cyanel_units} APPEND PROPERTY COMPILE_OPTIONS
    -fsanitize=float-cast-overflow -fno-sanitize-recover=float-cast-overflow)
endif()
