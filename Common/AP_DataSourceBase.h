// What the report-layout interpreter asks of the document it prints: the
// value of a data reference ("Invoice.RefNumber", "Invoice.Terms.Name"),
// per line or for the header, the number of lines, and the bitmaps of a
// signature or a stored printer image.
#pragma once
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>

typedef struct HBITMAP__* HBITMAP;

class AP_DataSourceBase {
 public:
  virtual void GetLineField(QX_String& out, QX_Status& status, const char* reference, int32_t line) = 0;
  virtual void GetField(QX_String& out, QX_Status& status, const char* reference) = 0;
  virtual int32_t GetLineCount(QX_Status& status) = 0;
  virtual HBITMAP GetSignatureImage(QX_Status& status, const char* reference) = 0;
  virtual HBITMAP GetImage(QX_Status& status, const char* name) = 0;

 protected:
  // Not deleted through the interface.
  ~AP_DataSourceBase() {}
};
