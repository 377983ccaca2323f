// The value of one data reference of a layout: a plain reference
// ("Invoice.RefNumber") or a format in braces followed by references
// separated by commas ("{%s, %s} CompanyData.Address_City,CompanyData.Phone"),
// each "%s" replaced in turn by the value of the reference in its place.
#pragma once
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>

class AP_DataSourceBase;

class AP_ReportFieldValue {
 public:
  // line -1: a header value, else the line's.
  AP_ReportFieldValue(AP_DataSourceBase* dataSource, const QX_String& source, int32_t line)
      : mSource(source), mLine(line), mPercentCount(0), mDataSource(dataSource) {}

  // Fills Value(); on failure the status says why.
  void Evaluate(QX_Status& status);
  const QX_String& Value() const { return mValue; }

 private:
  void Fetch(QX_String& out, QX_Status& status, const char* reference);

  QX_String mSource;
  QX_String mValue;
  QX_String mFormat;
  QX_String mList;
  int32_t mLine;
  int32_t mPercentCount;
  AP_DataSourceBase* mDataSource;
};
