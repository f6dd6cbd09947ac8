# Small helpers shared by every area so that warnings, the language level and the
# sanitizer set are stated once.

# zvk_target_defaults(<target>): C++20, warnings, and the sanitizers when enabled.
function(zvk_target_defaults target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ZVK_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC $<BUILD_INTERFACE:-fsanitize=address,undefined>)
  endif()
  if(ZVK_LIBFUZZER)
    # Coverage for the engine in everything the fuzz targets link (bar the numerical loops
    # that cmake/FuzzCoverageIgnore.txt names); only the fuzz targets link the engine.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link
      -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/cmake/FuzzCoverageIgnore.txt
      -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/cmake/FuzzAddressIgnore.txt)
  endif()
endfunction()

# zvk_add_library(<area> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# Creates target zvk_<area>, exported and aliased as zvk::<area>, with public headers
# under include/.
function(zvk_add_library area)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  set(target zvk_${area})
  add_library(${target} STATIC ${ARG_SOURCES})
  add_library(zvk::${area} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${area} OUTPUT_NAME zvk${area})
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  zvk_target_defaults(${target})
  install(TARGETS ${target} EXPORT zvkTargets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(DIRECTORY include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  set_property(GLOBAL APPEND PROPERTY ZVK_AREAS ${area})
endfunction()

# zvk_keep_kernels_optimised(): in the sanitizer build (-Og elsewhere), the libraries' units
# built with their own vector or rounding options (-mavx2, -ffp-contract=off: the typed
# kernel families and the hand-written kernels with their portable twins) keep -O2, so that
# its runs hold the vectorised loops that ship to the portable ones. Call it once every
# library has its sources.
function(zvk_keep_kernels_optimised)
  if(NOT ZVK_SANITIZE)
    return()
  endif()
  get_property(areas GLOBAL PROPERTY ZVK_AREAS)
  foreach(area IN LISTS areas)
    get_target_property(sources zvk_${area} SOURCES)
    foreach(source IN LISTS sources)
      get_source_file_property(options ${source} TARGET_DIRECTORY zvk_${area} COMPILE_OPTIONS)
      if(options MATCHES "-mavx2|-ffp-contract=off")
        set_property(SOURCE ${source} TARGET_DIRECTORY zvk_${area} APPEND PROPERTY COMPILE_OPTIONS
          "$<$<CONFIG:RelWithDebInfo>:-O2>")
      endif()
    endforeach()
  endforeach()
endfunction()

# zvk_share_precompiled_headers(<target> <group> <header>...): the first target of <group>
# precompiles the headers and the others reuse its precompiled header, so that a header
# set the whole group includes is parsed once. The group's targets must be compiled with
# the same flags (GCC ignores a precompiled header built with other ones, and says so).
function(zvk_share_precompiled_headers target group)
  get_property(donor GLOBAL PROPERTY ZVK_PCH_DONOR_${group})
  if(donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY ZVK_PCH_DONOR_${group} ${target})
  endif()
endfunction()

# The Qt and standard headers most units of the application include: the library, the
# programs over it and its test programs precompile them.
set(ZVK_QT_PRECOMPILED_HEADERS
  <QAbstractListModel> <QColor> <QCoreApplication> <QImage> <QJSEngine> <QList> <QObject>
  <QPointer> <QQmlEngine> <QQuickItem> <QString> <QStringList> <QUrl> <QVariant>
  <QtQml/qqml.h>
  <algorithm> <cmath> <cstdint> <memory> <string> <utility> <vector>)

# zvk_add_test(<name> SOURCES ... [LIBS ...] [PCH_GROUP <group> PCH_HEADERS ...])
# One GoogleTest program; every test in it is registered with ctest on its own.
# Tests know the source tree, the test data folder and Debian's python3 (which has
# numpy, PIL and the other modules the cross-checks use) through compile definitions.
# With PCH_GROUP the program shares the group's precompiled PCH_HEADERS (worth it for Qt's
# headers; GoogleTest's alone load no faster precompiled than parsed). LABELS become the
# ctest labels of every test in the program (ctest -L picks tests by them).
function(zvk_add_test name)
  cmake_parse_arguments(ARG "" "PCH_GROUP" "SOURCES;LIBS;PCH_HEADERS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  target_compile_definitions(${name} PRIVATE
    ZVK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ZVK_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/testdata"
    ZVK_PYTHON3="${ZVK_TEST_PYTHON3}")
  zvk_target_defaults(${name})
  # Test programs are the bulk of the build: -Og (an optimising level, so the warnings
  # that need data-flow analysis still run) and line tables only compile in a third less
  # time than -O1 under the sanitizers, and sanitizer reports still name file and line.
  target_compile_options(${name} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-Og;-g1>")
  if(ARG_PCH_GROUP)
    zvk_share_precompiled_headers(${name} ${ARG_PCH_GROUP} ${ARG_PCH_HEADERS})
  endif()
  set(labels)
  if(ARG_LABELS)
    set(labels LABELS "${ARG_LABELS}")
  endif()
  # Labels first: the environment's list reaches the discovered tests split at its ";", and
  # its second half would take a property after it for its value.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ${labels} ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1")
endfunction()

# zvk_test_portable_loops_too(<name>): the test program's tests once more, as <test>.portable,
# with every kernel family held to its portable loops (ZVK_NO_AVX2), so that both builds of
# the loops meet the same references on a machine with AVX2.
function(zvk_test_portable_loops_too name)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_SUFFIX .portable
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1;ZVK_NO_AVX2=1")
endfunction()

# zvk_add_fuzz_replay(<name> SOURCES ... LIBS ... SEEDS ...)
# A fuzz target (LLVMFuzzerTestOneInput plus a main that feeds it the files named on its
# command line) built as a plain program, or with ZVK_LIBFUZZER as a libFuzzer program
# (which also runs the files named on its command line), and a ctest test <name>_seeds
# replaying SEEDS. Every target and its seeds are listed for scripts/fuzz.sh.
function(zvk_add_fuzz_replay name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;SEEDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  zvk_target_defaults(${name})
  if(ZVK_LIBFUZZER)
    target_compile_definitions(${name} PRIVATE ZVK_LIBFUZZER)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  endif()
  set_property(GLOBAL APPEND PROPERTY ZVK_FUZZ_TARGETS ${name})
  zvk_add_fuzz_seeds(${name} ${name}_seeds SEEDS ${ARG_SEEDS})
endfunction()

# zvk_add_fuzz_seeds(<target> <test> SEEDS ...): one more ctest test <test> replaying SEEDS
# through the fuzz target <target>; the seeds also start that target's corpus.
function(zvk_add_fuzz_seeds target test)
  cmake_parse_arguments(ARG "" "" "SEEDS" ${ARGN})
  add_test(NAME ${test} COMMAND ${target} ${ARG_SEEDS})
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")
  set_property(GLOBAL APPEND PROPERTY ZVK_FUZZ_SEEDS_${target} ${ARG_SEEDS})
endfunction()

# zvk_write_fuzz_manifest(): <build>/fuzz-targets.txt, one line per fuzz target: its name,
# its program and its seeds separated by ";", the fields separated by tabs.
function(zvk_write_fuzz_manifest)
  get_property(targets GLOBAL PROPERTY ZVK_FUZZ_TARGETS)
  set(lines "")
  foreach(target IN LISTS targets)
    get_property(seeds GLOBAL PROPERTY ZVK_FUZZ_SEEDS_${target})
    string(APPEND lines "${target}\t$<TARGET_FILE:${target}>\t${seeds}\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.txt CONTENT "${lines}")
endfunction()

# zvk_add_bench(<name> SOURCES ... [LIBS ...]): a Google Benchmark program, built, not run by CI.
function(zvk_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench/common)
  zvk_target_defaults(${name})
endfunction()
