// A whole printed document: its bands in print order.
#pragma once
#include "QX_ArrayT.h"
#include "QX_PrintObject.h"
#include "QX_PrintRow.h"
#include "QX_Ref.h"

class QX_PrintTable : public QX_PrintObject {
 public:
  QX_ArrayT<QX_Ref<QX_PrintRow>> rows;
};
