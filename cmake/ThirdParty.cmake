# Libraries built from the sources that scripts/setup installs or fetches.

# GoogleTest, from Debian's googletest source package.
set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# expat, from Debian's expat source package (fetched by scripts/setup).
file(GLOB EXPAT_DIR ${CMAKE_SOURCE_DIR}/third_party_src/expat/expat-*/expat)
if(NOT EXISTS "${EXPAT_DIR}/lib/xmlparse.c")
  message(FATAL_ERROR "expat sources missing: run scripts/setup")
endif()
add_library(expat STATIC ${EXPAT_DIR}/lib/xmlparse.c ${EXPAT_DIR}/lib/xmlrole.c ${EXPAT_DIR}/lib/xmltok.c)
target_include_directories(expat PUBLIC ${EXPAT_DIR}/lib PRIVATE ${CMAKE_SOURCE_DIR}/cmake/expat)
target_compile_definitions(expat PUBLIC XML_STATIC PRIVATE HAVE_EXPAT_CONFIG_H)
target_compile_options(expat PRIVATE -w)

# zlib, from libz-mingw-w64-dev.
find_library(ZLIB_STATIC NAMES libz.a REQUIRED)
add_library(zlib STATIC IMPORTED GLOBAL)
set_target_properties(zlib PROPERTIES IMPORTED_LOCATION ${ZLIB_STATIC})
