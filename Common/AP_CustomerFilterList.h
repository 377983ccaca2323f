// One value list of a device user's customer filter: either every value, or
// the listed texts only. Its text form is "<all>", "<blank>" (accepts
// nothing) or the values separated by ';'.
#pragma once
#include "QX_String.h"
#include "QX_StringArray.h"

class AP_CustomerFilterList {
 public:
  AP_CustomerFilterList() : mAll(true) {}

  // An empty text is read as "<all>" (logged): no stored filter is empty.
  void FromString(const QX_String& text);
  // A list whose values are all empty texts is written as one blank, which
  // reads back as one empty value.
  QX_String ToString() const;
  // Removes the values; the all flag stays.
  void Clear() { mValues.RemoveAll(); }
  bool IsAll() const { return mAll; }
  // Case-sensitive, after trimming the value's blanks.
  bool Contains(const QX_String& value) const;
  // Appends the value untrimmed and clears the all flag.
  void Add(const QX_String& value);

 private:
  bool mAll;
  QX_StringArray mValues;
};
