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
# "RUN_SERIAL TRUE" first. Test suites whose names end in "InRegistry" write
# the program's registry key and hold the resource lock "MelvarRegistry", so
# that no two of them run at once.
function(melvar_tests name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE melvar_test_main ${ARGN})
  foreach(kind other registry)
    if(kind STREQUAL "registry")
      set(filter "*InRegistry.*")
      set(lock RESOURCE_LOCK MelvarRegistry)
    else()
      set(filter "-*InRegistry.*")
      set(lock)
    endif()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      TEST_FILTER ${filter}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES TIMEOUT 300 ${lock} ${MELVAR_TEST_PROPERTIES})
  endforeach()
endfunction()
