// One stored invoice as a DEX/UCS direct-store-delivery document: an X12
// delivery transaction set (894) inside a DXS/DXE transmission envelope,
// with the CRC-16 integrity check of its G85 segment. The exchange's
// parameters travel in the customer's three bill-address lines, joined with
// "*" and split as one CSV line into eight texts: recipient id, two G82
// codes, sender id, two more G82 codes, "P" or "T" (production or test),
// and the line end, "CRLF" or "CTRLM" (the two characters "^M"). The format
// is described in docs/dex-invoice.md.
#pragma once
#include "QX_Path.h"
#include "QX_Recordset.h"
#include "QX_Ref.h"
#include "QX_Status.h"
#include "QX_String.h"
#include "QX_StringArray.h"

#include <cstdint>

class AP_Dex {
 public:
  explicit AP_Dex(int32_t invoiceRecId) : mInvoiceRecId(invoiceRecId) {}

  // The document of the invoice in the user database at usrDbPath, also
  // written to outputPath; the empty text, with the status failed and
  // nothing written, when it cannot be built whole.
  QX_String Build(QX_Status& status, const QX_Path& usrDbPath, const QX_Path& outputPath);

  // Checks the eight parameters.
  static void CheckParams(QX_Status& status, const QX_StringArray& params);
  // CRC-16/CCITT-FALSE of the characters from start up to end.
  static uint16_t DexCrc16(const char* start, const char* end);

 private:
  // The date line and the DXS segment.
  static QX_String BuildHeader(const QX_StringArray& params, const char* lineEnd);
  // ST through G86 of the invoice and its lines; segments counts them.
  QX_String BuildTransactionSet(QX_Status& status, const QX_StringArray& params, const char* lineEnd,
                                int32_t& segments);
  // The G83 segment of the current line; adds its whole quantity to total.
  QX_String BuildLine(QX_Status& status, const char* lineEnd, int32_t& total);

  int32_t mInvoiceRecId;
  QX_Ref<QX_Recordset> mInvoiceRs;
  QX_Ref<QX_Recordset> mLineRs;
  QX_Ref<QX_Recordset> mItemRs;
};
