// One cell of a printed row: left and right in page coordinates, top and
// bottom from the row's top; its texts are placed inside it.
#pragma once
#include "QX_ArrayT.h"
#include "QX_PrintObject.h"
#include "QX_PrintText.h"
#include "QX_Ref.h"

class QX_PrintCell : public QX_PrintObject {
 public:
  QX_PrintCell() : startsLine(true) {}

  QX_ArrayT<QX_Ref<QX_PrintText>> texts;
  // False on a narrow printer prints the cell on the line of the one before.
  bool startsLine;
};
