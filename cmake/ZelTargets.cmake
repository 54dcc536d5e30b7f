# Helpers shared by the folders' CMakeLists.

# zel_add_tests(<target> LABEL <folder label> SOURCES ... LIBRARIES ... [OWN_MAIN] [WINDOWS])
# One test executable per source folder. Every test is labelled with the folder; test suites
# whose name ends in "Stress" are the thread stress tests and also carry the label "concurrency",
# so that `ctest -L concurrency` runs them (under the tsan preset in CI). WINDOWS: the tests open
# windows, and run through tests/support/on_display, which gives them a virtual display of their
# own when ctest runs without one.
function(zel_add_tests target)
  cmake_parse_arguments(ARG "OWN_MAIN;WINDOWS" "LABEL" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  if(ARG_WINDOWS)
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
      ${PROJECT_SOURCE_DIR}/tests/support/on_display)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} zel_test_support GTest::gtest GTest::gmock)
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  # The folder label goes on the directory: gtest_discover_tests cannot pass a list of labels.
  set_property(DIRECTORY APPEND PROPERTY LABELS ${ARG_LABEL})
  gtest_discover_tests(${target} TEST_FILTER "-*Stress.*" DISCOVERY_TIMEOUT 120)
  gtest_discover_tests(${target} TEST_FILTER "*Stress.*" PROPERTIES LABELS concurrency
    DISCOVERY_TIMEOUT 120)
endfunction()

# zel_add_bench(<target> SOURCES ... LIBRARIES ...): a Google Benchmark program under bench/.
function(zel_add_bench target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} benchmark::benchmark benchmark::benchmark_main)
endfunction()
