// A printer that prints one stored sales document from a layout file: the
// full-page and the receipt printer derive from it, and the layout selector
// hands out one of them. Deleted through this class after one Print.
#pragma once
#include "QX_PrintFont.h"
#include "QX_Printer.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>

class AP_LayoutPrint : public QX_Printer {
 public:
  // The whole print run of the document recordId of the table tableId.
  virtual void Print(QX_Status& status, int32_t tableId, int32_t recordId) = 0;

  // A row of dashes at least width wide (one at the least).
  QX_String SeparatorBar(QX_Status& status, int32_t width, const QX_PrintFont& font);
};
