/*
 * Turns one stored invoice into a segmented text document and writes it to a file. Build opens the
 * invoice, its customer, its lines and the items in that order, and the building methods then read
 * from those member recordsets, so they work only after it. BuildTransactionSet walks the lines
 * and lets BuildLine add to a running quantity, while a segment count goes back to Build for the
 * closing segment. The checksum is taken over the transaction set alone. Any failure up to that
 * point returns an empty text before the output file is touched.
 */
#include "AP_Dex.h"

#include "AP_DbUtility.h"
#include "AP_ItemFieldIds.h"
#include "AP_ListFieldIds.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "AP_TxnFieldIds.h"
#include "QX_DateTime.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_StringUtility.h"

#include <cstring>

using namespace AP_FieldId;

namespace {
// BuildLine accepts only lines with this item type; one line of another type fails the whole
// document.
const int32_t kInventoryItem = 1;

const int32_t kParamCount = 8;
// These positions count from one, as the error messages show them, so reading the array takes one
// off: the sender, 4, is at index 3.
const int32_t kRecipientId = 1, kSenderId = 4, kProdOrTest = 7, kLineEndStyle = 8;

// The register change for each 4-bit index of polynomial 0x1021.
const uint16_t kCrcTable[16] = {0x0000, 0x1021, 0x2042, 0x3063, 0x4084, 0x50A5, 0x60C6, 0x70E7,
                                0x8108, 0x9129, 0xA14A, 0xB16B, 0xC18C, 0xD1AD, 0xE1CE, 0xF1EF};

// The CRC register as a pair of bytes, fed four bits at a time.
struct DexCrc {
  unsigned char high, low;

  // The register starts at 0xFFFF, which is also the result for an empty range.
  void Init() { high = low = 0xFF; }
  void Nibble(unsigned nibble) {
    // The register's top four bits, combined with the incoming four, select the table entry. For
    // the first half of the character "1" (0x31) the index is 0xF ^ 0x3 = 0xC, and the register
    // goes from 0xFFFF to 0xFFF0 ^ 0xC18C = 0x3E7C.
    const unsigned index = (high >> 4) ^ (nibble & 0x0F);
    // The cast drops the four bits shifted out at the top; their effect is already in the table
    // entry.
    const uint16_t shifted = static_cast<uint16_t>((((high << 8) | low) << 4) ^ kCrcTable[index]);
    high = static_cast<unsigned char>(shifted >> 8);
    low = static_cast<unsigned char>(shifted & 0xFF);
  }
  void Byte(unsigned char byte) {
    // The high half must go first, since this CRC takes the most significant bits first. After
    // both halves of "1" the register is 0xC782.
    Nibble(byte >> 4);
    Nibble(byte);
  }
  uint16_t Value() const { return static_cast<uint16_t>((high << 8) | low); }
};

QX_String FieldText(QX_Recordset& rs, int32_t fieldId) {
  QX_String text;
  // A field the record does not have reads as an empty text, the same as an empty field.
  const QX_FieldValue* value = rs.GetFieldById(fieldId);
  if (value) value->GetAsString(text, true);
  return text;
}

// A table of the user database at the path; a missing file fails and is not
// made (this only reads).
QX_Ref<QX_Recordset> OpenTable(QX_Status& status, const QX_Path& path, int32_t tableId, int32_t whereField,
                               int32_t value, int32_t indexId) {
  return RS_OpenTableWhere(status, UsrSchema, tableId, whereField, value, indexId, QX_DbDbTableCreate(path, false));
}

// Opens the table ordered by RecId on the record; the texts say what is
// missing.
QX_Ref<QX_Recordset> OpenOnRecord(QX_Status& status, const QX_Path& path, int32_t tableId, int32_t recId,
                                  const char* noRecords, const char* notFound) {
  QX_Ref<QX_Recordset> rs = OpenTable(status, path, tableId, 0, 0, tableId + 1);
  if (!rs.IsSet()) return nullptr;
  // An empty table gets its own message, apart from the one for a record that is not there.
  const int32_t count = rs->Count(status);
  if (count == 0) status.KeepFirstError(noRecords);
  if (status.Ok() && !rs->FindRecId(status, recId) && status.Ok()) status.SetDesc(notFound);
  return status.Ok() ? rs : nullptr;
}

// The file whole or not at all: written beside it, then renamed into place.
void WriteWhole(QX_Status& status, const QX_Path& path, const QX_String& text) {
  // The temporary file lies in the output's own folder, so putting it in place is a rename and a
  // reader does not meet a half-written document.
  const QX_Path temporary = path.GetString() + ".tmp";
  // Binary mode keeps the line ends exactly as built; text mode on Windows would turn each "\n"
  // into "\r\n".
  QX_File file(temporary, "w+b");
  file.Open(status);
  file.Write(status, text.c_str(), text.Length());
  file.CloseDurably(status);
  if (status.Ok()) QXU_FileMove(status, temporary, path);
  if (status.Ok()) return;
  // Removing the temporary file uses its own status, so the write or move error is what the caller
  // sees.
  QX_Status cleanup;
  QXU_FileDelete(cleanup, temporary);
}
}  // namespace

uint16_t AP_Dex::DexCrc16(const char* start, const char* end) {
  DexCrc crc;
  crc.Init();
  // The character at end is not included, so passing start plus the length covers the whole text.
  for (const char* p = start; p < end; ++p) crc.Byte(static_cast<unsigned char>(*p));
  return crc.Value();
}

void AP_Dex::CheckParams(QX_Status& status, const QX_StringArray& params) {
  if (!status.Ok()) return;
  // The count comes first because the checks below, and later the building methods, read fixed
  // positions of the array.
  if (params.Count() != kParamCount)
    return status.SetDesc(QXU_Format("Dex input param count missmatch. Actual(%ld), Expected(%ld).",
                                     static_cast<long>(params.Count()), static_cast<long>(kParamCount)));
  const auto param = [&](int32_t number) -> const QX_String& { return params.GetAt(number - 1); };
  if (param(kSenderId).IsEmpty())
    return status.SetDesc(QXU_Format("Param(%ld) SenderId is empty.", static_cast<long>(kSenderId)));
  if (param(kRecipientId).IsEmpty())
    return status.SetDesc(QXU_Format("Param(%ld) RecipientId is empty.", static_cast<long>(kRecipientId)));
  const QX_String& prodOrTest = param(kProdOrTest);
  if (prodOrTest.IsEmpty())
    return status.SetDesc(
        QXU_Format("Param(%ld) ProdOrTest is empty. Must be 'P' or 'T'.", static_cast<long>(kProdOrTest)));
  // The comparison is exact: a small "p" or a trailing blank is refused.
  if (prodOrTest != "P" && prodOrTest != "T")
    return status.SetDesc(QXU_Format("Param(%ld) ProdOrTest = '%s'. Must be 'P' or 'T'.",
                                     static_cast<long>(kProdOrTest), prodOrTest.c_str()));
  const QX_String& lineEnd = param(kLineEndStyle);
  if (lineEnd.IsEmpty())
    return status.SetDesc(QXU_Format("Param(%ld) LineEndStyle is empty. Must be 'CRLF' or 'CTRLM'.",
                                     static_cast<long>(kLineEndStyle)));
  if (lineEnd != "CRLF" && lineEnd != "CTRLM")
    return status.SetDesc(QXU_Format("Param(%ld) LineEndStyle = '%s'. Must be 'CRLF' or 'CTRLM'.",
                                     static_cast<long>(kLineEndStyle), lineEnd.c_str()));
}

// Expects parameters that passed CheckParams. These two lines stand before the transaction set and
// enter neither its checksum nor its segment count.
QX_String AP_Dex::BuildHeader(const QX_StringArray& params, const char* lineEnd) {
  return "DATE: " + QX_DateTime().Format("%m/%d/%y %H:%M:%S") + lineEnd + "DXS*" + params.GetAt(kSenderId - 1) +
         "*DX*004010UCS*9*" + params.GetAt(kRecipientId - 1) + "*" + params.GetAt(kProdOrTest - 1) + lineEnd;
}

QX_String AP_Dex::BuildLine(QX_Status& status, const char* lineEnd, int32_t& total) {
  QX_Recordset& line = *mLineRs;
  const QX_String lineNo = FieldText(line, InvoiceLineItem::kLineNo);
  const QX_FieldValue* itemType = line.GetFieldById(InvoiceLineItem::kItemType);
  if (!itemType || itemType->GetInt32() != kInventoryItem) {
    status.SetDesc(QXU_Format("LineNo(%s) is not of type InventoryItem.", lineNo.c_str()));
    return QX_String();
  }
  const QX_FieldValue* itemRef = line.GetFieldById(InvoiceLineItem::kItemRecId);
  // Besides checking the reference, this leaves mItemRs on the line's item, from which the barcode
  // is read below.
  if (!itemRef || !mItemRs->FindRecId(status, itemRef->GetInt32())) {
    status.KeepFirstError(QXU_Format("LineNo(%s) - unable to find InventoryItem.", lineNo.c_str()));
    return QX_String();
  }
  const QX_String desc = FieldText(line, InvoiceLineItem::kDesc);
  if (desc.Length() < 1 || desc.Length() > 20) {
    status.SetDesc(QXU_Format("LineNo(%s) - Item desc must be >=1 and <=20 characters.", lineNo.c_str()));
    return QX_String();
  }
  // Whole units only, cut towards zero.
  const QX_FieldValue* quantity = line.GetFieldById(InvoiceLineItem::kQuantity);
  // A quantity of 2.75 counts as 2, and a missing or empty one as 0.
  const int32_t whole = quantity && !quantity->IsEmpty() ? static_cast<int32_t>(quantity->GetDouble()) : 0;
  // The total adds the cut quantities, so it agrees with the lines as written: 2.75 and 1.5 give 2
  // + 1 = 3.
  total += whole;
  // The runs of asterisks hold the places of elements left empty; removing one would shift the
  // rate or the description to another position.
  return "G83*" + lineNo + "*" + QXU_Format("%ld", static_cast<long>(whole)) + "*EA*" +
         FieldText(*mItemRs, Item::kBarcode) + "****" + FieldText(line, InvoiceLineItem::kRate) + "**" + desc + lineEnd;
}

QX_String AP_Dex::BuildTransactionSet(QX_Status& status, const QX_StringArray& params, const char* lineEnd,
                                      int32_t& segments) {
  const QX_String number = FieldText(*mInvoiceRs, Invoice::kRefNumber);
  if (number.Length() < 1 || number.Length() > 22) {
    status.SetDesc("InvoiceNumber length invalid.  Must be >=1 and <=22 characters and numbers.");
    return QX_String();
  }
  const QX_FieldValue* date = mInvoiceRs->GetFieldById(Invoice::kTxnDate);
  QX_String text = QX_String("ST*894*5558") + lineEnd;
  // These indexes count from zero: 1, 2, 4 and 5 are the second, third, fifth and sixth
  // parameters, the four G82 codes.
  text += "G82*D*" + number + "*" + params.GetAt(1) + "*" + params.GetAt(2) + "*" + params.GetAt(4) + "*" +
          params.GetAt(5) + "*" + QX_DateTime(date ? date->GetInt32() : 0).Format("%y%m%d") + lineEnd;
  text += QX_String("LS*0100") + lineEnd;
  // Counts ST, G82 and LS written above; each invoice line adds one more in the loop.
  segments = 3;
  int32_t total = 0;
  for (mLineRs->MoveFirst(status); status.Ok() && !mLineRs->Eof(); mLineRs->MoveNext(status)) {
    text += BuildLine(status, lineEnd, total);
    ++segments;
  }
  // A line that BuildLine refused ends the loop through the status, and the partial text is thrown
  // away here.
  if (!status.Ok()) return QX_String();
  // In cents: the subtotal's text without its decimal point.
  const QX_String stored = FieldText(*mInvoiceRs, Invoice::kSubtotal);
  // Works on the characters and does no arithmetic: "125.40" becomes "12540".
  QX_String subtotal;
  for (const char* p = stored.c_str(); *p; ++p)
    if (*p != '.') subtotal += *p;
  text += QX_String("LE*0100") + lineEnd;
  text += "G84*" + QXU_Format("%ld", static_cast<long>(total)) + "*" + subtotal + lineEnd;
  text += QX_String("G86*") + lineEnd;
  // Counts LE, G84 and G86, so an invoice of two lines returns 3 + 2 + 3 = 8.
  segments += 3;
  return text;
}

QX_String AP_Dex::Build(QX_Status& status, const QX_Path& usrDbPath, const QX_Path& outputPath) {
  if (!status.Ok()) return QX_String();
  mInvoiceRs = OpenOnRecord(status, usrDbPath, AP_TableId::kInvoice, mInvoiceRecId,
                            "Unable to find Invoice (No Invoices).", "Unable to find Invoice for recid.");
  if (!status.Ok()) return QX_String();
  const QX_FieldValue* customerRef = mInvoiceRs->GetFieldById(Invoice::kCustomerRecId);
  QX_Ref<QX_Recordset> customer =
      OpenOnRecord(status, usrDbPath, AP_TableId::kCustomer, customerRef ? customerRef->GetInt32() : 0,
                   "Unable to find Customer (No Customers).", "Unable to find Customer for Invoice.");
  if (!status.Ok()) return QX_String();
  // Only lines whose header is this invoice are opened, so the count below and the loop over the
  // lines need no further test.
  mLineRs = OpenTable(status, usrDbPath, AP_TableId::kInvoiceLineItem, InvoiceLineItem::kHeaderRecId, mInvoiceRecId,
                      InvoiceLineItem::kHeaderRecId);
  if (!status.Ok()) return QX_String();
  const int32_t lineCount = mLineRs->Count(status);
  if (lineCount == 0) status.KeepFirstError("Invoice has no lines.");
  // The item table is opened whole and in RecId order, because BuildLine searches it anew for each
  // line.
  if (status.Ok()) mItemRs = OpenTable(status, usrDbPath, AP_TableId::kItem, 0, 0, AP_TableId::kItem + 1);
  if (!status.Ok()) return QX_String();

  // The added asterisks join the address lines into one list: "R1*A*B", "S1*C*D" and "T*CRLF" give
  // eight parameters, with R1 as recipient, S1 as sender and T as the seventh.
  const QX_String joined = FieldText(*customer, Customer::kBillAddr1) + "*" +
                           FieldText(*customer, Customer::kBillAddr1 + 1) + "*" +
                           FieldText(*customer, Customer::kBillAddr1 + 2);
  QX_StringArray params;
  QXU_CsvSplit(status, joined.c_str(), joined.Length(), '*', params);
  CheckParams(status, params);
  if (!status.Ok()) return QX_String();
  // CheckParams has left only two possible values, so anything but "CRLF" is "CTRLM" here.
  const char* lineEnd = params.GetAt(kLineEndStyle - 1) == "CRLF" ? "\r\n" : "^M";

  QX_String text = BuildHeader(params, lineEnd);
  int32_t segments = 0;
  // Built as a separate text so that the checksum runs from ST through the line end of G86 and
  // leaves out the header and the G85 segment itself.
  const QX_String set = BuildTransactionSet(status, params, lineEnd, segments);
  if (!status.Ok()) return QX_String();
  text += set;
  // Always four capital hex digits, with leading zeros: 0x0A3F is written "0A3F".
  text += QXU_Format("G85*%04X", static_cast<unsigned>(DexCrc16(set.c_str(), set.c_str() + set.Length()))) +
          lineEnd;
  // The added 2 stands for the G85 segment and this SE segment: 8 counted segments for two invoice
  // lines give "SE*10*5558".
  text += QXU_Format("SE*%ld*5558", static_cast<long>(segments + 2)) + lineEnd;
  text += QX_String("DXE*9*1") + lineEnd;
  WriteWhole(status, outputPath, text);
  // A document that was built but could not be stored is returned as empty too, so a text in hand
  // means the file was written.
  return status.Ok() ? text : QX_String();
}
