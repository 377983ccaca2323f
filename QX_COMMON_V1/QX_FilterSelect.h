// The select part of a filter; a recordset always reads whole records, so it
// holds nothing.
#pragma once
#include "QX_Object.h"

class QX_FilterSelect : public QX_Object {
  QX_DECLARE_TYPE(QX_FilterSelect, QX_Object)
};
