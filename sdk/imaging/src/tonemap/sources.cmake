# Sources of this folder, added to the imaging library.
target_sources(zvk_imaging PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/APERenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ASRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ColourLoops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ColourLoopsAvx2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CustomRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LDXRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PERenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PERenderer_impl.h
  ${CMAKE_CURRENT_LIST_DIR}/PlateauTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TwoStepBilateral.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TwoStepBilateralAvx2.cpp
)
# The PE renderer's typed members, one unit per pixel type: in one unit they were the
# slowest compile of the build.
zvk_add_kernel_family(zvk_imaging src/tonemap/PERenderer_source.cpp.in)

# The bilateral's band loops give the same bits in both builds; the second is built for
# AVX2 and chosen at run time.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/TwoStepBilateral.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TwoStepBilateralAvx2.cpp PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/TwoStepBilateralAvx2.cpp ${CMAKE_CURRENT_LIST_DIR}/ColourLoopsAvx2.cpp
    APPEND PROPERTY COMPILE_OPTIONS -mavx2)
endif()
