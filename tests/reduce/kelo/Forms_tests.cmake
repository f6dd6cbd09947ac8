# Tests of the Kelo calibration's stored forms (entry points, XML, binary), their fuzz
# targets replayed over the seeds in testdata/reduce/kelo, and the program that made them.
zvk_add_test(zvk_reduce_kelo_forms_tests
  SOURCES
    ${PROJECT_SOURCE_DIR}/tests/core/AllocationProbe.cpp
    forms_binary_test.cpp
    forms_corrupt_test.cpp
    forms_entry_test.cpp
    forms_fixture.cpp
    forms_xml_test.cpp
  LIBS zvk::reduce)
target_include_directories(zvk_reduce_kelo_forms_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)

# Rewrites the seeds: zvk_reduce_kelo_make_seeds <source>/testdata/reduce/kelo
add_executable(zvk_reduce_kelo_make_seeds fuzz/MakeKeloSeeds.cpp forms_fixture.cpp)
target_link_libraries(zvk_reduce_kelo_make_seeds PRIVATE zvk::reduce GTest::gtest)
target_include_directories(zvk_reduce_kelo_make_seeds PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(zvk_reduce_kelo_make_seeds PRIVATE
  ZVK_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ZVK_PYTHON3="${ZVK_TEST_PYTHON3}")
zvk_target_defaults(zvk_reduce_kelo_make_seeds)

set(zvk_kelo_seeds
  bad_format.kelo
  damaged.xml
  huge_pages.kelo
  rev0.kelo
  rev0.xml
  rich.kelo
  rich.xml
  rich_noimages.xml
  tags_only.xml
  truncated.kelo
)
list(TRANSFORM zvk_kelo_seeds PREPEND ${PROJECT_SOURCE_DIR}/testdata/reduce/kelo/)
zvk_add_fuzz_replay(zvk_reduce_kelo_xml_fuzz SOURCES fuzz/KeloXml_fuzz.cpp LIBS zvk::reduce SEEDS ${zvk_kelo_seeds})
zvk_add_fuzz_replay(zvk_reduce_kelo_binary_fuzz SOURCES fuzz/KeloBinary_fuzz.cpp LIBS zvk::reduce SEEDS ${zvk_kelo_seeds})
