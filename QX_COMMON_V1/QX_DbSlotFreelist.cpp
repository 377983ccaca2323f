/*
 * Finds a free region by its offset, walking the whole list because it is sorted by size.
 */
#include "QX_DbSlotFreelist.h"

bool QX_DbSlotFreelist::HasOffset(int32_t offset) const {
  for (int32_t i = 0; i < Count(); i++)
    if (GetAt(i).mValue == offset) return true;
  return false;
}
