// The tables of a layout, in order. Its own format holds the first table's
// attributes, the defaults of every table.
#pragma once
#include "AP_ReportElement.h"
#include "AP_ReportTable.h"
#include "QX_PtrArrayT.h"

class AP_ReportBody : public AP_ReportElement {
 public:
  AP_ReportBody() : AP_ReportElement(kContainer, nullptr), mTables(true) {}

  // Reads the Table elements from node on.
  void Parse(QX_Status& status, int32_t& line, const QXXML::Node* node) override;
  void Clear() { mTables.RemoveAll(); }

  int32_t Count() const { return mTables.Count(); }
  AP_ReportTable* GetAt(int32_t index) const { return mTables.GetAt(index); }

 private:
  QX_PtrArrayT<AP_ReportTable> mTables;
};
