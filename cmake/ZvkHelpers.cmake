# Small helpers shared by every area so that warnings, the language level and the
# sanitizer set are stated once.

# A window test's command starts with this: its own X server of the tests' screen size, which
# picks a free display itself, so tests run in parallel never start on one display.
set(ZVK_WITH_XVFB "${CMAKE_CURRENT_LIST_DIR}/../scripts/with-xvfb.sh")

# zvk_target_defaults(<target> [UNINSTRUMENTED]): C++20, warnings, and the sanitizers when
# enabled. An UNINSTRUMENTED target's own code is compiled without the sanitizers' checks
# (it still links their runtime, which the libraries it uses need).
function(zvk_target_defaults target)
  cmake_parse_arguments(ARG "UNINSTRUMENTED" "" "" ${ARGN})
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ZVK_SANITIZE AND ARG_UNINSTRUMENTED)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  elseif(ZVK_SANITIZE)
    # GCC checks each memory access through a call into AddressSanitizer's runtime rather
    # than inline: the same checks, in a fifth to a third less compile time for the vectorised
    # kernels (a vector loop's inline checks multiply with its versions and epilogues).
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined
      $<$<COMPILE_LANG_AND_ID:CXX,GNU>:--param=asan-instrumentation-with-call-threshold=0>
      $<$<COMPILE_LANG_AND_ID:C,GNU>:--param=asan-instrumentation-with-call-threshold=0>)
    target_link_options(${target} PUBLIC $<BUILD_INTERFACE:-fsanitize=address,undefined>)
  endif()
  if(ZVK_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC $<BUILD_INTERFACE:-fsanitize=thread>)
  endif()
  if(ZVK_LIBFUZZER)
    # Coverage for the engine in everything the fuzz targets link (bar the numerical loops
    # that cmake/FuzzCoverageIgnore.txt names); only the fuzz targets link the engine.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link
      -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/cmake/FuzzCoverageIgnore.txt
      -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/cmake/FuzzAddressIgnore.txt)
  endif()
endfunction()

# The standard, fmt and core headers most units of the SDK include. The four libraries are
# built with the same flags and share one precompiled copy, made for the core library.
set(ZVK_SDK_PRECOMPILED_HEADERS
  <algorithm> <array> <cmath> <cstddef> <cstdint> <cstring> <limits> <memory> <string>
  <utility> <vector> <fmt/core.h>
  <zvk/Ascii.h> <zvk/Format.h> <zvk/Guid.h> <zvk/IFile.h> <zvk/Log.h> <zvk/TypedData.h>)

# zvk_add_library(<area> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# Creates target zvk_<area>, exported and aliased as zvk::<area>, with public headers
# under include/. Its units (bar those with options of their own) use the SDK's precompiled
# headers.
function(zvk_add_library area)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  set(target zvk_${area})
  add_library(${target} ${ZVK_LIBRARY_KIND} ${ARG_SOURCES})
  add_library(zvk::${area} ALIAS ${target})
  # No <target>_EXPORTS define (nothing uses it): the four libraries then compile with the
  # same flags as shared libraries too, and share one precompiled header.
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${area} OUTPUT_NAME zvk${area}
                                             DEFINE_SYMBOL "")
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  zvk_target_defaults(${target})
  zvk_share_precompiled_headers(${target} sdk ${ZVK_SDK_PRECOMPILED_HEADERS})
  cmake_language(EVAL CODE "cmake_language(DEFER CALL zvk_skip_foreign_precompiled ${target})")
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

# Test units compile in batches (CMake's unity build): a batch parses GoogleTest, the
# standard library and the SDK's headers once and emits their inline functions once, where
# single units spend about a third of their time on that. A batch of this many units stays
# well under 40 CPU-seconds in the sanitizer build; zvk_add_test's UNITY_BATCH takes fewer
# for programs whose units are heavy. Configure with -DZVK_UNITY_TESTS=OFF to compile every
# test unit on its own (to find which file a batch's error comes from, say).
option(ZVK_UNITY_TESTS "Compile the test programs' units in batches" ON)
set(ZVK_TEST_UNITY_BATCH 6 CACHE STRING "Test units compiled together in one batch")

# The headers nearly every test unit of the SDK includes: GoogleTest, the standard library
# and the core library's files and log. The SDK's test programs share one precompiled copy
# (all of them reach the core library's headers); in a batch of units it saves the parse
# that the batch would still do once.
set(ZVK_TEST_PRECOMPILED_HEADERS
  <gtest/gtest.h>
  <algorithm> <cmath> <cstdint> <cstdlib> <cstring> <filesystem> <fstream> <functional>
  <limits> <map> <memory> <random> <string> <vector>
  <zvk/File.h> <zvk/Log.h> <zvk/MemFile.h>)

# zvk_unity_batches(<target> <size>): the target's units compile <size> at a time. Units
# with their own compile options stay on their own (CMake leaves them out of the batches).
# Two units of one batch share one translation unit, so their file-local names (anonymous
# namespaces, statics) must differ; a unit whose names clash is named to zvk_unity_alone
# where it is listed.
function(zvk_unity_batches target size)
  if(ZVK_UNITY_TESTS AND size GREATER 1)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                                               UNITY_BUILD_BATCH_SIZE ${size})
  endif()
endfunction()

# zvk_unity_alone(<source>...): these units of the current folder compile on their own,
# outside the batches: their file-local names clash with those of units batched beside them.
function(zvk_unity_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# zvk_skip_foreign_precompiled(<target>): the target's C units and units with compile
# options of their own parse their headers themselves, since GCC refuses a precompiled header
# built with other flags or for the other language.
function(zvk_skip_foreign_precompiled target)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    get_source_file_property(options ${source} COMPILE_OPTIONS)
    if(source MATCHES "\\.c$" OR options)
      set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# zvk_add_test(<name> SOURCES ... [LIBS ...] [UNITY_BATCH <n>]
#              [PCH_GROUP <group> PCH_HEADERS ...])
# One GoogleTest program; every test in it is registered with ctest on its own.
# Tests know the source tree, the test data folder and Debian's python3 (which has
# numpy, PIL and the other modules the cross-checks use) through compile definitions.
# Its units compile in batches of UNITY_BATCH (default ZVK_TEST_UNITY_BATCH; 1 for none).
# The program shares the precompiled PCH_HEADERS of PCH_GROUP, by default the SDK tests'
# ZVK_TEST_PRECOMPILED_HEADERS; C units and units with their own compile options (built
# with other flags than the precompiled header) parse their headers themselves. LABELS
# become the ctest labels of every test in the program (ctest -L picks tests by them).
function(zvk_add_test name)
  cmake_parse_arguments(ARG "" "PCH_GROUP;UNITY_BATCH" "SOURCES;LIBS;PCH_HEADERS;LABELS" ${ARGN})
  if(NOT DEFINED ARG_UNITY_BATCH)
    set(ARG_UNITY_BATCH ${ZVK_TEST_UNITY_BATCH})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  zvk_unity_batches(${name} ${ARG_UNITY_BATCH})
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
  if(NOT ARG_PCH_GROUP)
    set(ARG_PCH_GROUP sdk_tests)
    set(ARG_PCH_HEADERS ${ZVK_TEST_PRECOMPILED_HEADERS})
  endif()
  zvk_share_precompiled_headers(${name} ${ARG_PCH_GROUP} ${ARG_PCH_HEADERS})
  # Options are often given to a unit after the program is declared: look once the folder
  # is read.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL zvk_skip_foreign_precompiled ${name})")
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

# zvk_add_fuzz_replay(<name> SOURCES ... LIBS ... SEEDS ... [MAX_LEN <bytes>])
# A fuzz target (LLVMFuzzerTestOneInput plus a main that feeds it the files named on its
# command line) built as a plain program, or with ZVK_LIBFUZZER as a libFuzzer program
# (which also runs the files named on its command line), and a ctest test <name>_seeds
# replaying SEEDS. Every target and its seeds are listed for scripts/fuzz.sh. MAX_LEN bounds
# the inputs scripts/fuzz.sh makes (libFuzzer's -max_len, which otherwise grows to the
# largest seed): for a target with a seed far above what its searches need, kept whole for
# the replay, but whose every mutation would cost as much to run.
function(zvk_add_fuzz_replay name)
  cmake_parse_arguments(ARG "" "MAX_LEN" "SOURCES;LIBS;SEEDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  zvk_target_defaults(${name})
  if(ZVK_LIBFUZZER)
    target_compile_definitions(${name} PRIVATE ZVK_LIBFUZZER)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  endif()
  set_property(GLOBAL APPEND PROPERTY ZVK_FUZZ_TARGETS ${name})
  set_property(GLOBAL PROPERTY ZVK_FUZZ_MAX_LEN_${name} "${ARG_MAX_LEN}")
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
# its program, its seeds separated by ";" and its MAX_LEN (empty when it has none), the
# fields separated by tabs.
function(zvk_write_fuzz_manifest)
  get_property(targets GLOBAL PROPERTY ZVK_FUZZ_TARGETS)
  set(lines "")
  foreach(target IN LISTS targets)
    get_property(seeds GLOBAL PROPERTY ZVK_FUZZ_SEEDS_${target})
    get_property(max_len GLOBAL PROPERTY ZVK_FUZZ_MAX_LEN_${target})
    string(APPEND lines "${target}\t$<TARGET_FILE:${target}>\t${seeds}\t${max_len}\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.txt CONTENT "${lines}")
endfunction()

# The headers most benchmark units include: Google Benchmark, OpenCV's core (the yardstick)
# and the standard library; every benchmark program shares one precompiled copy.
set(ZVK_BENCH_PRECOMPILED_HEADERS
  <benchmark/benchmark.h> <opencv2/core.hpp>
  <algorithm> <chrono> <cstdint> <cstring> <functional> <memory> <random> <string> <vector>)

# zvk_add_bench(<name> SOURCES ... [LIBS ...] [PCH_GROUP <group>]): a Google Benchmark
# program, built, not run by CI. Its units use the benchmarks' precompiled headers (each unit
# is a whole benchmark with its own frame constants, so they are not batched), shared within
# PCH_GROUP (default bench): programs over the application are compiled position-independent
# for Qt (-fPIC), which GCC will not mix with a header precompiled for the others (-fPIE),
# so they name a group of their own.
function(zvk_add_bench name)
  cmake_parse_arguments(ARG "" "PCH_GROUP" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_PCH_GROUP)
    set(ARG_PCH_GROUP bench)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench/common)
  # The precompiled headers name OpenCV's, so every program finds them.
  target_include_directories(${name} SYSTEM PRIVATE ${OpenCV_INCLUDE_DIRS})
  # The sanitizer build compiles the benchmarks only to keep them building (CI runs none of
  # them, and a sanitized run measures nothing useful): without the checks' instrumentation
  # their units compile in a fifth less time.
  zvk_target_defaults(${name} UNINSTRUMENTED)
  zvk_share_precompiled_headers(${name} ${ARG_PCH_GROUP} ${ZVK_BENCH_PRECOMPILED_HEADERS})
  cmake_language(EVAL CODE "cmake_language(DEFER CALL zvk_skip_foreign_precompiled ${name})")
endfunction()
