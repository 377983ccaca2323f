# One static library per source folder, its folder a public include directory;
# one GoogleTest program per test folder.

# Parsing windows.h, the standard library and GoogleTest took most of each
# file's compile time, more than generating its code: each library and test
# program precompiles them once (melvar_precompile). Every build uses them,
# so a file that clashes with windows.h's macros fails in every build alike.
# -DMELVAR_PRECOMPILED_HEADERS=OFF shows the includes a file forgot.
option(MELVAR_PRECOMPILED_HEADERS "Precompile the common headers of each library and test program" ON)
set(MELVAR_PRECOMPILED <windows.h> <algorithm> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map>
    <memory> <set> <string> <utility> <vector>)

# melvar_precompile(TARGET [HEADER...]): the common headers and the ones named.
function(melvar_precompile target)
  if(NOT MELVAR_PRECOMPILED_HEADERS)
    return()
  endif()
  set(headers)
  foreach(header ${MELVAR_PRECOMPILED} ${ARGN})
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

function(melvar_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${dir})
  target_link_libraries(${name} PUBLIC ${ARGN})
  melvar_precompile(${name})
endfunction()

# Test programs are listed by ctest under the test run's own Wine prefix
# (PRE_TEST), never at build time, and started by scripts/wine-launch, which
# starts again only a program Wine failed to start. A folder whose tests need the display to
# itself (focus, the foreground window) sets MELVAR_TEST_PROPERTIES to
# "RUN_SERIAL TRUE" first. Cases that write the program's registry key hold
# the resource lock "MelvarRegistry", so no two of them, in any test program,
# run at the same time: test suites whose names end in "InRegistry" or
# "InPrivateProgram" (each of whose cases is its own entry, run in a private
# copy of the program, see tests/Support/PrivateProgram.h), and the cases a
# folder names in MELVAR_REGISTRY_TESTS (a gtest filter) first. Cases that
# run only inside another entry (a child process another case starts, or an
# entry a folder adds itself) are named in MELVAR_CASES_RUN_APART and get no
# entry of their own, where they would only skip.
function(melvar_tests name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE melvar_test_main ${ARGN})
  melvar_precompile(${name} <gtest/gtest.h>)
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-launch)
  set(registry "*InRegistry.*")
  if(MELVAR_REGISTRY_TESTS)
    string(APPEND registry ":${MELVAR_REGISTRY_TESTS}")
  endif()
  set(private "*InPrivateProgram.*")
  set(others "-${registry}:${private}")
  if(MELVAR_CASES_RUN_APART)
    string(APPEND others ":${MELVAR_CASES_RUN_APART}")
    string(APPEND registry "-${MELVAR_CASES_RUN_APART}")
    string(APPEND private "-${MELVAR_CASES_RUN_APART}")
  endif()
  # A private case's entry starts its copy itself: scripts/wine-launch makes
  # the copy when MELVAR_PRIVATE_PROGRAM is set, one Wine start per case
  # instead of two (the program and the copy it started).
  set(registry_properties RESOURCE_LOCK MelvarRegistry)
  set(private_properties RESOURCE_LOCK MelvarRegistry ENVIRONMENT MELVAR_PRIVATE_PROGRAM=1)
  foreach(kind others registry private)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      TEST_FILTER ${${kind}}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES TIMEOUT 300 ${${kind}_properties} ${MELVAR_TEST_PROPERTIES})
  endforeach()
endfunction()
