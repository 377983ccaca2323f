// The table layouts of administration databases written before 4.4.006.0,
// read once by the upgrade that rebuilds such a file. Each layout is the
// current company layout of its tables with the fields added since left
// out; the other fields keep their ids, types and order, so that a record
// stored then decodes field by field as it was written. The tables open
// through the company schema's create function, with the same indexes.
#pragma once
#include "QX_Schema.h"

enum AP_OldLayout {
  AP_LAYOUT_A,  // before 4.3.000.0: UserConfig
  AP_LAYOUT_B,  // before 4.4.000.0: UserConfig, QBCompany
  AP_LAYOUT_C,  // before 4.4.006.0: UserConfig, Control
};

// Builds the layout's tables into an empty schema.
void AP_OldLayoutBuild(QX_Schema& schema, AP_OldLayout layout);
