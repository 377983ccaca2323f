# Precompiled headers. Most of a source file's compile time goes on the
# headers every file of a target reads again (windows.h alone is some 80,000
# lines, GoogleTest's headers and the standard library's many more): each
# target parses them once into a precompiled header that its C++ sources take
# in first. MELVAR_PRECOMPILE=OFF builds without them, to check that every
# file still includes what it uses.
option(MELVAR_PRECOMPILE "Build with precompiled headers" ON)

set(MELVAR_PCH_SYSTEM <windows.h> <algorithm> <atomic> <cstdint> <cstdio> <cstdlib> <cstring> <functional>
    <map> <memory> <mutex> <set> <string> <thread> <vector>)
# The foundation's headers that most of the code includes.
set(MELVAR_PCH_FOUNDATION QX_Status.h QX_String.h QX_Assert.h QX_FieldValue.h QX_Path.h QX_Object.h
    QX_Log.h QX_Record.h QX_SchemaTable.h QX_File.h)

# melvar_precompile(TARGET [FOUNDATION] [TESTS]): the system headers, with
# FOUNDATION the foundation's most used headers (the target must see
# QX_COMMON_V1), with TESTS GoogleTest's.
function(melvar_precompile target)
  if(NOT MELVAR_PRECOMPILE)
    return()
  endif()
  cmake_parse_arguments(PCH "FOUNDATION;TESTS" "" "" ${ARGN})
  set(headers ${MELVAR_PCH_SYSTEM})
  if(PCH_TESTS)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  if(PCH_FOUNDATION)
    foreach(header ${MELVAR_PCH_FOUNDATION})
      list(APPEND headers "\"${header}\"")
    endforeach()
  endif()
  # C++ headers all: a C source of the target compiles without them.
  set(cxx_headers)
  foreach(header ${headers})
    string(REPLACE ">" "$<ANGLE-R>" header "${header}")
    list(APPEND cxx_headers "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endforeach()
  target_precompile_headers(${target} PRIVATE ${cxx_headers})
  # ccache caches a compile that takes in a precompiled header only when told
  # that the header's macros and __TIME__ need not be hashed: without this,
  # every such compile would miss the cache of every developer.
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
                 env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
endfunction()
