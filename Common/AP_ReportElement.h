// One element of the tree a print layout is read into (report, body, table,
// column, item). Every formatting attribute not given on an element is
// asked of its parent, up to the report, so the first table's attributes
// (read into the body) are the defaults of every later table.
#pragma once
#include "AP_ReportFormat.h"
#include "QX_Object.h"
#include "QX_Status.h"

#include <cstdint>

class AP_DataSourceBase;

namespace QXXML {
class Node;
}

class AP_ReportElement : public QX_Object {
 public:
  // 0: report, body, table, column; 1 Data; 2 Text and DataSet cells; 3 Image.
  enum { kContainer = 0, kData = 1, kText = 2, kImage = 3 };

  AP_ReportElement(int32_t kind, AP_ReportElement* parent) : mKind(kind), mParent(parent), mDataSource(nullptr) {}

  // Reads the element's content from the node (the item's own node, or the
  // first child node of a container); line follows the nodes read.
  virtual void Parse(QX_Status& status, int32_t& line, const QXXML::Node* node) = 0;

  int32_t Kind() const { return mKind; }
  AP_ReportFormat& Format() { return mFormat; }
  void SetFormat(const AP_ReportFormat& format) { mFormat = format; }
  void SetParent(AP_ReportElement* parent) { mParent = parent; }
  void SetDataSource(AP_DataSourceBase* dataSource) { mDataSource = dataSource; }

  // The attributes as resolved through the parents.
  QX_String Font() const;
  int32_t FontSize() const;
  int32_t Width() const;
  bool Bold() const;
  bool Italic() const;
  bool Borders() const;
  int32_t Align() const;
  bool SuppressEmptyField() const;
  AP_DataSourceBase* DataSource() const;

 protected:
  // Fails with the text naming the element expected where another stands.
  static void Unexpected(QX_Status& status, const char* expected, const QX_String& found);

 private:
  // The element's own tri-state, else the nearest parent's that is given,
  // else the report's.
  int32_t TriState(int32_t AP_ReportFormat::*member) const;

  int32_t mKind;
  AP_ReportFormat mFormat;
  AP_ReportElement* mParent;
  AP_DataSourceBase* mDataSource;
};
