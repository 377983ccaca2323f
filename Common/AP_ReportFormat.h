// The formatting attributes of one element of a print layout, as given on
// the element itself; what is not given is taken from the parent element
// (AP_ReportElement resolves it).
#pragma once
#include "QX_String.h"

#include <cstdint>

namespace QXXML {
class Node;
}

struct AP_ReportFormat {
  // Tri-states and alignment as read.
  enum { kTrue = 0, kFalse = 1, kNotGiven = 2 };
  enum { kLeft = 0, kCenter = 1, kRight = 2, kAlignNotGiven = 3 };

  QX_String font;
  int32_t fontSize = -1;  // reading the attributes gives 0 when absent
  int32_t width = 0;
  int32_t bold = kNotGiven;
  int32_t italic = kNotGiven;
  int32_t align = kAlignNotGiven;
  int32_t borders = kNotGiven;
  int32_t suppressEmptyField = kNotGiven;

  // Font, FontSize, Width, Bold, Italic, Align, Borders, SuppressEmptyField
  // of the node; names and the words True, False, Left, Center, Centre and
  // Right in any letter case.
  void Read(const QXXML::Node& node);
};
