# Registers a GoogleTest program's suites as CTest tests, one test a suite: `SUITE.*`, one process
# that runs the suite's cases (--gtest_filter=SUITE.*), its output naming each case that failed.
# Run by CTest (a test include file that tests/CMakeLists.txt writes for each such program), as
# gtest_discover_tests reads the cases: the suites are those that the built program lists
# (--gtest_list_tests), read again when the program is newer than the list kept in OUTPUT.
# Variables: PROGRAM, the program; EMULATOR, what starts it (qemu-i386; may be empty);
# WORKING_DIRECTORY; PROPERTIES, more properties of every test (NAME VALUE...); OUTPUT, the file
# of add_test calls, kept between runs; SETTINGS, the file that sets these (a change rewrites it).
if(NOT EXISTS "${OUTPUT}" OR "${PROGRAM}" IS_NEWER_THAN "${OUTPUT}"
    OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${OUTPUT}"
    OR "${SETTINGS}" IS_NEWER_THAN "${OUTPUT}")
  execute_process(COMMAND ${EMULATOR} "${PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKING_DIRECTORY}" TIMEOUT 120
    OUTPUT_VARIABLE listing ERROR_VARIABLE listing_error RESULT_VARIABLE listing_status)
  if(NOT listing_status EQUAL 0)
    message(FATAL_ERROR "${EMULATOR} ${PROGRAM} --gtest_list_tests failed (${listing_status}):\n"
      "${listing}${listing_error}")
  endif()
  # A suite's line is its name and a dot, at the start of the line (a typed or parameterised
  # suite's is followed by a comment); its cases' lines are indented.
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(tests "")
  set(suites "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
      set(suite ${CMAKE_MATCH_1})
      list(APPEND suites ${suite})
      set(name "[==[${suite}.*]==]")
      string(APPEND tests
        "add_test(${name} ${EMULATOR} [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]")
      foreach(property IN LISTS PROPERTIES)
        string(APPEND tests " [==[${property}]==]")
      endforeach()
      string(APPEND tests ")\n")
    endif()
  endforeach()
  if(suites STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} lists no test suite:\n${listing}")
  endif()
  file(WRITE "${OUTPUT}" "${tests}")
endif()
include("${OUTPUT}")
