/*
 * Creates the fonts for one printer context, measures them on it and finds them by linear search.
 * Build empties the list first, so pointers that FindFont returned earlier must not be used after
 * it.
 */
#include "QX_PrintFontList.h"

#include "QX_Assert.h"

namespace {
const char* const kFaces[] = {"Times New Roman", "Courier"};
const int32_t kSmallestSize = 8;
const int32_t kSizeStep = 2;
// The end is exclusive: the sizes are 8, 10, 12, 14 and 16.
const int32_t kSizeEnd = 18;
}  // namespace

QX_PrintFontList::~QX_PrintFontList() { DeleteFonts(); }

void QX_PrintFontList::DeleteFonts() {
  for (int32_t i = 0; i < Count(); i++)
    if (GetAt(i).mHfont) DeleteObject(GetAt(i).mHfont);
  RemoveAll();
}

void QX_PrintFontList::Build(QX_Status& status, HDC dc) {
  DeleteFonts();
  const int32_t resolution = GetDeviceCaps(dc, LOGPIXELSY);
  for (int32_t size = kSmallestSize; size < kSizeEnd && status.Ok(); size += kSizeStep) {
    for (const char* face : kFaces) {
      QX_PrintFont font(status, face, size, resolution);
      // A font that failed is not added; those made before it stay listed until DeleteFonts runs.
      if (!status.Ok()) break;
      Add(font);
    }
  }
  if (!status.Ok() || Count() == 0) return;

  QX_ASSERT(GetAt(0).mHfont != nullptr);
  HGDIOBJ kept = SelectObject(dc, GetAt(0).mHfont);
  for (int32_t i = 0; i < Count(); i++) {
    QX_PrintFont& font = GetAt(i);
    QX_ASSERT(font.mHfont != nullptr);
    SelectObject(dc, font.mHfont);
    TEXTMETRICA metrics;
    // If measuring fails, lineHeight stays 0, and PrintText then wraps in a rectangle of any
    // positive height.
    if (GetTextMetricsA(dc, &metrics)) font.lineHeight = metrics.tmHeight + metrics.tmDescent;
  }
  // Puts the context's earlier font back, so that no handle of the list stays selected after
  // measuring.
  SelectObject(dc, kept);
}

const QX_PrintFont* QX_PrintFontList::FindFont(QX_Status& status, const QX_String& face, int32_t size) const {
  for (int32_t i = 0; i < Count(); i++) {
    const QX_PrintFont& font = GetAt(i);
    if (font.face == face && font.size == size) return &font;
  }
  status.SetDesc(QXU_Format("Could not find font %s in size %ld", face.c_str(), static_cast<long>(size)));
  return nullptr;
}
