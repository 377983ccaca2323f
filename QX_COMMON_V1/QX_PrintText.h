// One text of a printed cell, placed relative to the cell's top-left corner.
#pragma once
#include "QX_Object.h"
#include "QX_Rect.h"
#include "QX_String.h"

#include <cstdint>

class QX_PrintFont;

class QX_PrintText : public QX_Object {
 public:
  enum { kJustifyLeft = 0, kJustifyRight = 1 };

  QX_PrintText() : font(nullptr), justify(kJustifyLeft) {}
  QX_PrintText(const QX_String& printed, const QX_Rect& placed, const QX_PrintFont* printFont,
               int32_t justification = kJustifyLeft)
      : text(printed), rect(placed), font(printFont), justify(justification) {}

  QX_String text;
  QX_Rect rect;
  // An entry of the printer's font list, which outlives the print run.
  const QX_PrintFont* font;
  int32_t justify;
};
