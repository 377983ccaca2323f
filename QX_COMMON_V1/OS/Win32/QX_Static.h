// Wrapper of a static control that shows a bitmap.
#pragma once
#include "QX_Wnd.h"

class QX_Static : public QX_Wnd {
  QX_DECLARE_TYPE(QX_Static, QX_Wnd)
 public:
  explicit QX_Static(QX_Wnd* parent);
  ~QX_Static() override;

  HBITMAP GetBitmap();
  // Returns the bitmap shown before, which the caller owns again.
  HBITMAP SetBitmap(HBITMAP bitmap);
};
