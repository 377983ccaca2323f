/*
 * Splits a text once and then hands out its elements in order as strings, numbers or word matches.
 * Split puts the index back to 0, so one object can read several texts.
 */
#include "TfrStateText.h"

#include "QX_Status.h"
#include "QX_StringUtility.h"

#include <cstring>

bool TfrStateText::Split(QX_Status& status, const char* text) {
  QX_Status split_status;
  QXU_CsvSplit(split_status, text, static_cast<int32_t>(strlen(text)), ',', mFields);
  if (!split_status.Ok()) {
    status.SetDesc(QXU_Format("Transfer state '%s' is not valid comma-separated text: %s", text,
                              split_status.Description().c_str()));
    return false;
  }
  mIndex = 0;
  return true;
}

QX_String TfrStateText::Peek() const { return mIndex < mFields.Count() ? mFields.GetAt(mIndex) : QX_String(); }

QX_String TfrStateText::Next() {
  QX_String field = Peek();
  // The index stops at the count, so further reads keep returning empty.
  if (mIndex < mFields.Count()) ++mIndex;
  return field;
}

int32_t TfrStateText::NextLong() { return QXU_StringToLong(Next().c_str()); }

bool TfrStateText::NextIs(const char* word) { return Next() == word; }
