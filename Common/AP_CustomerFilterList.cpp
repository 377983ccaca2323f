/*
 * Converts a filter list between its stored text and an all flag with an array of values, and
 * matches values against it. The flag decides first: while it is set, matching and writing ignore
 * the array.
 */
#include "AP_CustomerFilterList.h"

#include "QX_Log.h"

#include <cstring>

namespace {

const char* const kAll = "<all>";
const char* const kBlank = "<blank>";

QX_String Trimmed(const QX_String& text) {
  QX_String copy = text;
  copy.Trim();
  return copy;
}

}  // namespace

void AP_CustomerFilterList::FromString(const QX_String& text) {
  mValues.RemoveAll();
  if (text.IsEmpty()) {
    QXU_Log("*** Empty customer filter read as '%s' ***", kAll);
    mAll = true;
    return;
  }
  mAll = text == kAll;
  if (mAll || text == kBlank) return;
  const char* at = text.c_str();
  while (*at) {
    const char* end = strchr(at, ';');
    const int32_t length = end ? static_cast<int32_t>(end - at) : static_cast<int32_t>(strlen(at));
    // Empty pieces are dropped, but a piece of blanks is kept as an empty value: "A;; ;B" gives A,
    // an empty text and B.
    if (length > 0) mValues.Add(Trimmed(QX_String(at, length)));
    at += end ? length + 1 : length;
  }
}

QX_String AP_CustomerFilterList::ToString() const {
  if (mAll) return kAll;
  if (mValues.Count() == 0) return kBlank;
  QX_String text;
  bool allEmpty = true;
  for (int32_t i = 0; i < mValues.Count(); ++i) {
    if (i > 0) text += ";";
    text += mValues.GetAt(i);
    allEmpty = allEmpty && mValues.GetAt(i).IsEmpty();
  }
  // A single empty value would join to an empty text, which FromString would read back as every
  // value.
  return allEmpty ? QX_String(" ") : text;
}

bool AP_CustomerFilterList::Contains(const QX_String& value) const {
  if (mAll) return true;
  const QX_String wanted = Trimmed(value);
  for (int32_t i = 0; i < mValues.Count(); ++i)
    if (strcmp(mValues.GetAt(i).c_str(), wanted.c_str()) == 0) return true;
  return false;
}

void AP_CustomerFilterList::Add(const QX_String& value) {
  mAll = false;
  mValues.Add(value);
}
