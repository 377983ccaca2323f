/*
 * Creates a GDI font from a face, size and resolution, leaving lineHeight at 0 for the font list
 * to measure.
 */
#include "QX_PrintFont.h"

#include <cstring>

QX_PrintFont::QX_PrintFont(QX_Status& status, const QX_String& faceName, int32_t pointSize, int32_t resolution)
    : face(faceName), size(pointSize), lineHeight(0), mHfont(nullptr) {
  LOGFONTA logical;
  memset(&logical, 0, sizeof logical);
  // A negative height asks for character height without internal leading: 12 points at 600 dpi
  // give -100.
  logical.lfHeight = resolution != 0 ? -MulDiv(pointSize, resolution, 72) : pointSize;
  strncpy(logical.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  mHfont = CreateFontIndirectA(&logical);
  if (!mHfont) status.SetDesc("Failed to CreateFont");
}
