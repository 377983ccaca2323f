#pragma once
#include "QX_ArrayT.h"
#include "QX_String.h"

class QX_StringArray : public QX_ArrayT<QX_String> {
 public:
  // Appends an empty string and returns it for assignment.
  QX_String& AddNew() {
    Add(QX_String());
    return GetAt(mNextIdx - 1);
  }
};
