/*
 * Fills one layout cell from its XML node, choosing by Kind which attributes to read and whether
 * the data source is asked for a value or a bitmap.
 */
#include "AP_ReportItem.h"

#include "AP_DataSourceBase.h"
#include "AP_ReportFieldValue.h"
#include "QXXML_Node.h"

namespace {

// Tells an absent attribute from an empty one: XML text cannot hold the
// control characters 1 and 2, so no layout holds this value.
const char kAbsent[] = "\x01\x02<absent>\x02\x01";

bool Attribute(const QXXML::Node& node, const char* name, QX_String& value) {
  node.GetAttribute(value, name, kAbsent);
  // On false, value holds the marker and not usable text, so callers must read another attribute
  // or give up.
  return value != kAbsent;
}

}  // namespace

void AP_ReportItem::Parse(QX_Status& status, int32_t&, const QXXML::Node* node) {
  QX_String value;
  switch (Kind()) {
    case kData:
      if (!Attribute(*node, "Source", value)) return status.SetDesc("Data field MUST have a 'Source'");
      {
        AP_ReportFieldValue field(DataSource(), value, -1);
        field.Evaluate(status);
        // A failed evaluation shows the raw reference as the cell's text, while the status still
        // carries the failure.
        mText = status.Ok() ? field.Value() : value;
      }
      return;
    case kText:
      if (!Attribute(*node, "Value", value)) return status.SetDesc("Text field MUST have a 'Value'");
      mText = value;
      return;
    case kImage:
      // Source wins over Name when both are given; it asks for a signature image, Name for a
      // stored one.
      if (Attribute(*node, "Source", value)) {
        mText = value;
        mBitmap = DataSource()->GetSignatureImage(status, value.c_str());
      } else if (Attribute(*node, "Name", value)) {
        mText = value;
        mBitmap = DataSource()->GetImage(status, value.c_str());
      } else {
        status.SetDesc("Image does not exist");
      }
      return;
    default:
      mText = "<Unknown>";
  }
}
