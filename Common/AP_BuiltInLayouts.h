// The print layouts that ship with the program, as XML texts: one plain
// layout per document type and a service layout for invoices and estimates.
#pragma once
#include "QX_String.h"

struct AP_BuiltInLayout {
  const char* name;
  const char* type;
};

// In the order in which start-up installs them.
extern const AP_BuiltInLayout kBuiltInLayouts[6];

// The XML text of the built-in layout of that name; empty for any other name.
QX_String AP_BuiltInLayoutXml(const char* name);
