# Run after a test program is built (cmake -P): lists its tests and writes one CTest
# entry for each, so that the long programs run side by side and each entry stays
# short. Each entry keeps its own program folder.
#   -D CONFIG=<file setting TEST_PROGRAM, TEST_ENV, TEST_HOME, TEST_TIMEOUT, TEST_LABELS,
#              TEST_NOT_LISTED (left without an entry: suites "Suite.", and tests
#              "Suite.Test" as a gtest filter writes them, "*" for any text)>
#   -D TEST_EXE=<the built program>  -D OUT=<the CTest file to write>
include(${CONFIG})

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          ${TEST_EXE} --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXE} could not list its tests (${result}):\n${errors}")
endif()

# The tests of TEST_NOT_LISTED as regular expressions over "Suite.Test".
set(unlisted_tests "")
foreach(pattern IN LISTS TEST_NOT_LISTED)
  if(pattern MATCHES "\\.$")
    continue()
  endif()
  string(REPLACE "." "\\." regex "${pattern}")
  string(REPLACE "*" ".*" regex "${regex}")
  list(APPEND unlisted_tests "^${regex}$")
endforeach()

string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(content "# Written by ParvexListTests.cmake from ${TEST_PROGRAM} --gtest_list_tests.\n")
set(count 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+\\.)( |$)")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([A-Za-z0-9_/]+)( |$)" AND NOT suite STREQUAL "")
    set(test "${CMAKE_MATCH_1}")
    if(test MATCHES "^DISABLED_" OR suite MATCHES "^DISABLED_")
      continue()
    endif()
    list(FIND TEST_NOT_LISTED "${suite}" not_listed)
    if(NOT not_listed EQUAL -1)
      continue()
    endif()
    set(full "${suite}${test}")
    set(unlisted FALSE)
    foreach(regex IN LISTS unlisted_tests)
      if(full MATCHES "${regex}")
        set(unlisted TRUE)
      endif()
    endforeach()
    if(unlisted)
      continue()
    endif()
    string(REPLACE "/" "_" folder "${full}")
    set(env "${TEST_ENV};PARVEX_HOME=${TEST_HOME}/${folder}")
    set(entry "${TEST_PROGRAM}.${full}")
    string(APPEND content
           "add_test([==[${entry}]==] [==[${TEST_EXE}]==] --gtest_brief=1 [==[--gtest_filter=${full}]==])\n"
           "set_tests_properties([==[${entry}]==] PROPERTIES ENVIRONMENT [==[${env}]==] TIMEOUT ${TEST_TIMEOUT}")
    if(NOT TEST_LABELS STREQUAL "")
      string(APPEND content " LABELS [==[${TEST_LABELS}]==]")
    endif()
    string(APPEND content ")\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${TEST_EXE} listed no tests:\n${listing}")
endif()

if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT "${old}" STREQUAL "${content}")
  file(WRITE "${OUT}" "${content}")
endif()
