# Registers one ctest test per test suite of a GoogleTest program: run after every link of the
# program (see kelvana_test_suites in the main CMakeLists), it lists the program's suites and
# writes the ctest file that the build folder's test list includes.
#
# A sanitized test process takes about half a second to start and to check for leaks at exit;
# one process per test case spent more time there than in the tests themselves. The cases of a
# suite share a fixture and run in one process, as they do in the test program run by hand.
#
# Inputs: TEST_EXECUTABLE, CTEST_FILE, TEST_TIMEOUT.

execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot list the test suites of ${TEST_EXECUTABLE} (exit ${result}):\n${errors}")
endif()

set(content "# Written by cmake/TestSuites.cmake after each link of the test program.\n")
string(REPLACE "\n" ";" lines "${listing}")
set(count 0)
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with "."; a typed suite adds "  # TypeParam = ...".
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND content
      "add_test([=[${suite}]=] [=[${TEST_EXECUTABLE}]=] [=[--gtest_filter=${suite}.*]=])\n"
      "set_tests_properties([=[${suite}]=] PROPERTIES TIMEOUT ${TEST_TIMEOUT})\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test suites")
endif()
file(WRITE "${CTEST_FILE}" "${content}")
