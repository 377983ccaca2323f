// One face and size that printed texts may use, created for the printer's
// resolution. The handle is shared by copies; the font list deletes it.
#pragma once
#include "QX_Status.h"
#include "QX_String.h"

#include <windows.h>

#include <cstdint>

class QX_PrintFont {
 public:
  QX_PrintFont() : size(0), lineHeight(0), mHfont(nullptr) {}
  // A resolution of 0 takes size as the font's height in device units.
  QX_PrintFont(QX_Status& status, const QX_String& face, int32_t size, int32_t resolution);

  QX_String face;
  int32_t size;  // points
  // tmHeight + tmDescent on the printer, in device units.
  int32_t lineHeight;
  HFONT mHfont;
};
