// The comma text shared by the two transfer states: elements taken from the
// front, an element past the end reading as empty.
#pragma once
#include "QX_StringArray.h"

#include <cstdint>

class QX_Status;

class TfrStateText {
 public:
  // False (status failed) when the text cannot be split.
  bool Split(QX_Status& status, const char* text);
  // The element at the running index, which moves on; empty past the end.
  QX_String Next();
  QX_String Peek() const;
  int32_t NextLong();
  // True exactly when the element equals word.
  bool NextIs(const char* word);

  // "positive" or "negative" as the flag says.
  static const char* Word(bool flag, const char* positive, const char* negative) {
    return flag ? positive : negative;
  }

 private:
  QX_StringArray mFields;
  int32_t mIndex = 0;
};
