# Tests of this folder; paths are relative to tests/reduce. The golden test replays the
# cases radiance/radiance_ref.py writes with Debian's python3: once, at build time, rather
# than in each of the test processes ctest starts.
set(zvk_radiance_golden ${CMAKE_CURRENT_BINARY_DIR}/radiance_golden.bin)
add_custom_command(OUTPUT ${zvk_radiance_golden}
  COMMAND ${ZVK_TEST_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/radiance/radiance_ref.py ${zvk_radiance_golden}
  DEPENDS radiance/radiance_ref.py
  COMMENT "Writing the radiance golden cases"
  VERBATIM)
add_custom_target(zvk_reduce_radiance_golden DEPENDS ${zvk_radiance_golden})
zvk_add_test(zvk_reduce_radiance_tests
  SOURCES
    radiance/ToRadianceExamples_test.cpp
    radiance/ToRadianceGolden_test.cpp
  LIBS
    zvk::reduce
)
# The private header of the loops lets the tests run both of their builds.
target_include_directories(zvk_reduce_radiance_tests PRIVATE ${PROJECT_SOURCE_DIR}/sdk/reduce/src)
target_compile_definitions(zvk_reduce_radiance_tests PRIVATE ZVK_RADIANCE_GOLDEN="${zvk_radiance_golden}")
add_dependencies(zvk_reduce_radiance_tests zvk_reduce_radiance_golden)
zvk_test_portable_loops_too(zvk_reduce_radiance_tests)
