# Shared build helpers for every folder.

function(parvex_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wno-unused-parameter)
  if(PARVEX_UNITY_BUILD)
    # In a batch every source but the first counts as a header, so a test fixture in
    # an anonymous namespace would be reported as leaking into a header.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(PARVEX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Code that goes into a shared library the program or a test unloads. Without this
# GCC marks some symbols STB_GNU_UNIQUE (more of them in unoptimised builds), and
# dlclose never unloads a library holding one: its unload entry would not run
# until the process ends.
function(parvex_unloadable target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fno-gnu-unique)
  endif()
endfunction()

# parvex_library(<name> [SHARED] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [PROGRAM])
# PROGRAM adds the library to what the Parvex program links.
function(parvex_library name)
  cmake_parse_arguments(ARG "SHARED;PROGRAM" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC
      $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  parvex_warnings(${name})
  if(ARG_PROGRAM)
    set_property(GLOBAL APPEND PROPERTY PARVEX_PROGRAM_LIBS ${name})
  endif()
endfunction()

# parvex_test(<name> SOURCES ... LIBS ... [QT] [EACH_TEST] [LABELS ...] [TIMEOUT seconds])
# One GoogleTest program per folder, registered as one CTest test.
# QT marks a test that needs a Qt platform: it runs offscreen.
# EACH_TEST registers each of its tests as a CTest test of its own (named
# <name>.<Suite>.<Test>, listed once the program is built): for the programs whose
# tests run the whole program, so that they run side by side.
# TIMEOUT: how long a CTest test may run before it is taken for hung (600 seconds
# for each test of EACH_TEST, 900 for the whole program otherwise).
# NOT_LISTED (with EACH_TEST): suites ("Suite.") or tests ("Suite.Test", "*" for any
# text, as in a gtest filter) that get no entry of their own: a program another test
# starts, or a test of a parvex_xvfb_test entry only.
function(parvex_test name)
  if(NOT PARVEX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "QT;EACH_TEST" "TIMEOUT" "SOURCES;LIBS;LABELS;NOT_LISTED" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
      PARVEX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
      PARVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      PARVEX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # The shared test helpers (temporary folders) are reachable from every test.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform/tests)
  parvex_warnings(${name})
  # Test sources are mostly GoogleTest macro expansions: optimising them costs most
  # of the sanitizer build's compile time and finds nothing the libraries' -O1 misses.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Asan>:-O0>)
  set(env "TZ=UTC")
  # A program that loads the serial-link library searches COM1..COM4 as it loads:
  # tests keep it off the machine's real ports and out of the search's pauses.
  foreach(port 1 2 3 4)
    list(APPEND env "PARVEX_COM${port}=/nonexistent/parvex-com${port}")
  endforeach()
  list(APPEND env "PARVEX_SCAN_PAUSE_MS=0")
  if(ARG_QT)
    # Qt's own start-up allocations are not ours to chase.
    list(APPEND env "QT_QPA_PLATFORM=offscreen" "ASAN_OPTIONS=detect_leaks=0")
  endif()
  # Files the program keeps (the link log among them) stay in the build tree.
  set(home "${PROJECT_BINARY_DIR}/test-home/${name}")
  if(ARG_QT)
    # So do Qt's own settings (the file dialog's columns and places), which would
    # otherwise carry from one test to the next through the user's folder.
    list(APPEND env "XDG_CONFIG_HOME=${home}/qt-settings")
  endif()
  # The environment without the program folder, for entries of their own.
  set_property(GLOBAL PROPERTY PARVEX_TEST_ENV_${name} "${env}")
  if(ARG_TIMEOUT)
    set(timeout ${ARG_TIMEOUT})
  elseif(ARG_EACH_TEST)
    set(timeout 600)
  else()
    set(timeout 900)
  endif()
  if(ARG_EACH_TEST)
    set(config "${CMAKE_CURRENT_BINARY_DIR}/${name}_entries_config.cmake")
    set(entries "${CMAKE_CURRENT_BINARY_DIR}/${name}_entries.cmake")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
    file(WRITE "${config}"
         "set(TEST_PROGRAM [==[${name}]==])\n"
         "set(TEST_ENV [==[${env}]==])\n"
         "set(TEST_HOME [==[${home}]==])\n"
         "set(TEST_TIMEOUT ${timeout})\n"
         "set(TEST_LABELS [==[${ARG_LABELS}]==])\n"
         "set(TEST_NOT_LISTED [==[${ARG_NOT_LISTED}]==])\n")
    add_custom_command(
      TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -D CONFIG=${config} -D TEST_EXE=$<TARGET_FILE:${name}> -D OUT=${entries}
              -P ${PROJECT_SOURCE_DIR}/cmake/ParvexListTests.cmake
      BYPRODUCTS ${entries}
      VERBATIM)
    file(WRITE "${include_file}"
         "if(EXISTS [==[${entries}]==])\n"
         "  include([==[${entries}]==])\n"
         "else()\n"
         "  add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env};PARVEX_HOME=${home}" TIMEOUT ${timeout})
    if(ARG_LABELS)
      set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
  endif()
endfunction()

# parvex_xvfb_test(<program> FILTER <gtest filter> TIMEOUT <seconds> [PART <name>]
#                  [WINDOW_MANAGER] [LABELS ...])
# Some of a test program's tests once more on a virtual X display at 1024x768, where
# fonts, window placing and the X server's own answers are the desktop's. The entry
# is <program>_xvfb (with PART: <program>_xvfb_<name>, one of several that share the
# tests out, so that they run side by side), with a program folder of its own;
# nothing without xvfb-run.
# WINDOW_MANAGER: the tests run under openbox (scripts/with_window_manager.sh), which
# decides activation and focus as a desktop does; without openbox the entry fails.
function(parvex_xvfb_test program)
  cmake_parse_arguments(ARG "WINDOW_MANAGER" "FILTER;TIMEOUT;PART" "LABELS" ${ARGN})
  find_program(PARVEX_XVFB_RUN xvfb-run)
  if(NOT PARVEX_XVFB_RUN OR NOT PARVEX_BUILD_TESTS)
    return()
  endif()
  set(entry ${program}_xvfb)
  if(ARG_PART)
    set(entry ${entry}_${ARG_PART})
  endif()
  get_property(env GLOBAL PROPERTY PARVEX_TEST_ENV_${program})
  list(TRANSFORM env REPLACE "^QT_QPA_PLATFORM=.*" "QT_QPA_PLATFORM=xcb")
  list(APPEND env "PARVEX_HOME=${PROJECT_BINARY_DIR}/test-home/${entry}")
  set(launcher)
  if(ARG_WINDOW_MANAGER)
    set(launcher ${PROJECT_SOURCE_DIR}/scripts/with_window_manager.sh)
  endif()
  add_test(NAME ${entry}
           COMMAND ${PARVEX_XVFB_RUN} -a -s "-screen 0 1024x768x24" ${launcher}
                   $<TARGET_FILE:${program}> --gtest_brief=1 --gtest_filter=${ARG_FILTER})
  set_tests_properties(${entry} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${ARG_TIMEOUT})
  if(ARG_LABELS)
    set_tests_properties(${entry} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# parvex_benchmark(<name> SOURCES ... LIBS ... [QT])
# Built with the rest; CTest runs it once briefly so a broken benchmark is noticed.
# QT: its smoke run is offscreen, as the Qt tests are.
function(parvex_benchmark name)
  if(NOT PARVEX_BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  parvex_warnings(${name})
  if(PARVEX_BUILD_TESTS)
    add_test(NAME ${name}_smoke COMMAND ${name} --benchmark_min_time=0.001)
    set_tests_properties(${name}_smoke PROPERTIES LABELS bench TIMEOUT 600)
    if(ARG_QT)
      set_tests_properties(${name}_smoke PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
    endif()
  endif()
endfunction()

# A folder's tests/ joins the build only when tests are built.
macro(parvex_tests_subdirectory)
  if(PARVEX_BUILD_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/CMakeLists.txt)
    add_subdirectory(tests)
  endif()
endmacro()
