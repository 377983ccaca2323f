/*
 * Reads the formatting attributes of one layout node into the struct. Read overwrites every field,
 * so nothing survives from an earlier call.
 */
#include "AP_ReportFormat.h"

#include "QXXML_Node.h"

#include <cstdlib>

namespace {

int32_t TriState(const QXXML::Node& node, const char* name) {
  QX_String value;
  node.GetAttribute(value, name, "");
  if (value.CompareNoCase("True") == 0) return AP_ReportFormat::kTrue;
  if (value.CompareNoCase("False") == 0) return AP_ReportFormat::kFalse;
  // An absent attribute and an unknown word such as "Yes" both end here, so neither counts as an
  // explicit False.
  return AP_ReportFormat::kNotGiven;
}

int32_t Number(const QXXML::Node& node, const char* name) {
  QX_String value;
  node.GetAttribute(value, name, "");
  // strtol stops at the first character that is no digit: "12pt" gives 12, and text without a
  // leading number gives 0.
  return static_cast<int32_t>(strtol(value.c_str(), nullptr, 10));
}

}  // namespace

void AP_ReportFormat::Read(const QXXML::Node& node) {
  node.GetAttribute(font, "Font", "");
  fontSize = Number(node, "FontSize");
  width = Number(node, "Width");
  bold = TriState(node, "Bold");
  italic = TriState(node, "Italic");
  borders = TriState(node, "Borders");
  suppressEmptyField = TriState(node, "SuppressEmptyField");
  QX_String value;
  node.GetAttribute(value, "Align", "");
  // An unknown word counts as not given rather than as left.
  align = value.CompareNoCase("Right") == 0                                              ? kRight
          : value.CompareNoCase("Center") == 0 || value.CompareNoCase("Centre") == 0 ? kCenter
          : value.CompareNoCase("Left") == 0                                             ? kLeft
                                                                                         : kAlignNotGiven;
}
