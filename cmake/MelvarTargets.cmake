# One static library per source folder, its folder a public include directory;
# one GoogleTest program per test folder.

function(melvar_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${dir})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# Test programs are listed by ctest under the test run's own Wine prefix
# (PRE_TEST), never at build time. A folder whose tests need the display to
# itself (focus, the foreground window) sets MELVAR_TEST_PROPERTIES to
# "RUN_SERIAL TRUE" first. A folder whose cases write the program's registry
# key names them in MELVAR_REGISTRY_TESTS (a gtest filter) first: those hold
# the resource lock "MelvarRegistry", so no two of them, in any test program,
# run at the same time.
function(melvar_tests name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE melvar_test_main ${ARGN})
  set(discovery DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  if(MELVAR_REGISTRY_TESTS)
    gtest_discover_tests(${name} ${discovery} TEST_FILTER "-${MELVAR_REGISTRY_TESTS}"
      PROPERTIES TIMEOUT 300 ${MELVAR_TEST_PROPERTIES})
    gtest_discover_tests(${name} ${discovery} TEST_FILTER "${MELVAR_REGISTRY_TESTS}"
      PROPERTIES TIMEOUT 300 RESOURCE_LOCK MelvarRegistry ${MELVAR_TEST_PROPERTIES})
  else()
    gtest_discover_tests(${name} ${discovery} PROPERTIES TIMEOUT 300 ${MELVAR_TEST_PROPERTIES})
  endif()
endfunction()
