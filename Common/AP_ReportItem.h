// One cell of a layout column: a Data reference evaluated for the header, a
// fixed Text, an Image, or one line's value of a DataSet.
#pragma once
#include "AP_ReportElement.h"
#include "QX_String.h"

typedef struct HBITMAP__* HBITMAP;

class AP_ReportItem : public AP_ReportElement {
 public:
  AP_ReportItem(int32_t kind, AP_ReportElement* parent) : AP_ReportElement(kind, parent), mBitmap(nullptr) {}

  // Reads the item's own attributes (Source, Value, Name) and evaluates them.
  void Parse(QX_Status& status, int32_t& line, const QXXML::Node* node) override;

  const QX_String& Text() const { return mText; }
  void SetText(const QX_String& text) { mText = text; }
  // Not owned: the data source owns the images.
  HBITMAP Bitmap() const { return mBitmap; }

 private:
  QX_String mText;
  HBITMAP mBitmap;
};
