/*
 * Converts a system RECT to a QX_Rect, edge by edge.
 */
#include "QX_Rect.h"

#include <windows.h>

QX_Rect& QX_Rect::operator=(const RECT& rect) {
  left = rect.left;
  top = rect.top;
  right = rect.right;
  bottom = rect.bottom;
  return *this;
}
