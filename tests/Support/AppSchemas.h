// The application schemas, built once per test process.
#pragma once
#include "AP_Schema.h"

inline void EnsureAppSchemas() {
  static const bool built = (AP_SchemaInit(), true);
  (void)built;
}
