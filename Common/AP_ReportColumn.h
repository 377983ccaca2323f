// One column of a layout table: its cells from top to bottom.
#pragma once
#include "AP_ReportElement.h"
#include "AP_ReportItem.h"
#include "QX_PtrArrayT.h"

class AP_ReportColumn : public AP_ReportElement {
 public:
  explicit AP_ReportColumn(AP_ReportElement* parent) : AP_ReportElement(kContainer, parent), mItems(true) {}

  // Reads the Data, Text, Image and DataSet elements from node on; a Data
  // whose value is empty is dropped unless SuppressEmptyField is "False".
  void Parse(QX_Status& status, int32_t& line, const QXXML::Node* node) override;

  int32_t Count() const { return mItems.Count(); }
  AP_ReportItem* GetAt(int32_t index) const { return mItems.GetAt(index); }

 private:
  // One text cell per line of the document.
  void ExpandDataSet(QX_Status& status, const QXXML::Node& node);

  QX_PtrArrayT<AP_ReportItem> mItems;
};
