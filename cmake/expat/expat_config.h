/* Configuration of the static expat build: little-endian Windows, no DTD
   parameter entities, no namespace processing. */
#ifndef EXPAT_CONFIG_H
#define EXPAT_CONFIG_H 1
#define BYTEORDER 1234
#define HAVE_INTTYPES_H 1
#define HAVE_MEMORY_H 1
#define HAVE_STDINT_H 1
#define HAVE_STDLIB_H 1
#define HAVE_STRING_H 1
#define HAVE_SYS_STAT_H 1
#define HAVE_SYS_TYPES_H 1
#define STDC_HEADERS 1
#define XML_CONTEXT_BYTES 1024
#define PACKAGE "expat"
#define PACKAGE_URL ""
#endif
