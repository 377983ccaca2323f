// The fonts a print job offers: Times New Roman and Courier in 8, 10, 12, 14
// and 16 points, created for one printer and measured on it. The list owns
// the font handles; entries copied out of it share them.
#pragma once
#include "QX_ArrayT.h"
#include "QX_PrintFont.h"
#include "QX_Status.h"

#include <windows.h>

#include <cstdint>

class QX_PrintFontList : public QX_ArrayT<QX_PrintFont> {
 public:
  QX_PrintFontList() {}
  ~QX_PrintFontList() override;

  // Replaces the fonts with the ten of the device's vertical resolution and
  // measures their line heights there.
  void Build(QX_Status& status, HDC dc);
  // The first font of exactly this face (case counts) and size.
  const QX_PrintFont* FindFont(QX_Status& status, const QX_String& face, int32_t size) const;
  // Deletes every font handle and empties the list.
  void DeleteFonts();
};
