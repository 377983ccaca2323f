#include "AP_LayoutPrint.h"

#include <string>

QX_String AP_LayoutPrint::SeparatorBar(QX_Status& status, int32_t width, const QX_PrintFont& font) {
  // Counted from one dash's width: growing the text until it measures wide
  // enough never ends when the dash measures nothing.
  const int32_t dash = MeasureTextWidth(status, "-", font);
  if (!status.Ok()) return QX_String();
  if (dash <= 0) {
    status.SetDesc("Unable to measure separator bar.");
    return QX_String();
  }
  const int32_t count = width > dash ? (width + dash - 1) / dash : 1;
  return QX_String(std::string(static_cast<size_t>(count), '-').c_str());
}
