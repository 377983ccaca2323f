#include "AP_PrintLayoutEntry.h"

#include "AP_ControlFieldIds.h"
#include "AP_ControlRec.h"
#include "AP_DbUtility.h"
#include "AP_Path.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "QX_Assert.h"
#include "QX_Buffer.h"
#include "QX_FieldValue.h"

#include <cstring>

using namespace AP_FieldId;

namespace {

// The PrintInfo table of the administration database positioned on the
// record id; null, the status failed with notFound, when there is none.
QX_Ref<QX_Recordset> OpenRow(QX_Status& status, int32_t recId, const QX_String& notFound) {
  QX_Ref<QX_Recordset> rs;
  RS_AdmRsForTableId(rs, status, AP_TableId::kPrintInfo, -1);
  if (!status.Ok()) return nullptr;
  const bool found = rs->FindRecId(status, recId);
  if (!found) status.KeepFirstError(notFound);
  return status.Ok() ? rs : nullptr;
}

void StoreDoc(QX_Status& status, QX_Recordset& rs, const QXXML::Document& doc) {
  QX_Buffer serialized;
  QXU_ThreadStatus().Reset();
  doc.SerializeOut(serialized);
  if (QXU_TakeThreadStatus(status)) return;
  QX_Buffer* blob = rs.GetFieldById(PrintInfo::kBlob)->GetBlob();
  blob->SetLength(0);
  blob->WriteAt(0, serialized.Data(), serialized.Length());
  rs.Update(status);
}

}  // namespace

int32_t AP_PrintLayoutEntry::TableId() const {
  if (mTypeName == "CreditMemoPrintLayout") return 7300;
  if (mTypeName == "EstimatePrintLayout") return 7700;
  if (mTypeName == "InvoicePrintLayout") return 8100;
  if (mTypeName == "PurchaseOrderPrintLayout") return 8500;
  QX_ASSERT(!"print layout type without a document table");
  return 0;
}

void AP_PrintLayoutEntry::LoadDoc(QX_Status& status, QXXML::Document& doc) const {
  if (mRecId == 0) return;
  QX_Ref<QX_Recordset> rs = OpenRow(status, mRecId, QXU_Format("PrintLayout not found for recid = '%d'", mRecId));
  if (!rs.IsSet()) return;
  const QX_Buffer* blob = rs->GetFieldById(PrintInfo::kBlob)->GetBlob();
  // An empty blob has no storage; it is read as the empty text it is.
  static const uint8_t kNothing = 0;
  const uint8_t* data = blob->Length() > 0 ? blob->Data() : &kNothing;
  QXU_ThreadStatus().Reset();
  doc.SerializeIn(data, data + blob->Length(), nullptr);
  if (QXU_TakeThreadStatus(status) || !doc.Root()) return;
  // Layouts typed in a word processor carry its curved quotes; the device
  // prints only the plain one. The blob itself is binary (a count of 147
  // holds 0x93), so only the texts are repaired.
  const int32_t changed = doc.Root()->ReplaceChar('\x93', '"') + doc.Root()->ReplaceChar('\x94', '"');
  if (changed == 0) return;
  StoreDoc(status, *rs, doc);
  if (!status.Ok()) doc.SetRoot(nullptr);
}

QX_String AP_PrintLayoutEntry::GetXml(QX_Status& status) const {
  QXXML::Document doc;
  LoadDoc(status, doc);
  if (!status.Ok()) return QX_String();
  QX_Buffer text;
  QXU_ThreadStatus().Reset();
  doc.WriteText(text, true);
  if (QXU_TakeThreadStatus(status)) return QX_String();
  return QX_String(reinterpret_cast<const char*>(text.Data()), text.Length());
}

void AP_PrintLayoutEntry::SetXml(QX_Status& status, const char* text, int32_t length) {
  QXXML::Document doc;
  QXU_ThreadStatus().Reset();
  doc.Parse(text, length);
  if (QXU_TakeThreadStatus(status)) return;
  SaveDoc(status, doc);
}

void AP_PrintLayoutEntry::SaveDoc(QX_Status& status, const QXXML::Document& doc) {
  int32_t recId = mRecId;
  QX_Ref<QX_Recordset> rs;
  if (recId != 0) {
    rs = OpenRow(status, recId,
                 QXU_Format("Print layout not found for RecId(%d) Name(%s).", recId, mName.c_str()));
  } else {
    AP_ControlRec control(SvrSchema);
    control.Open(status, PTH_MelvarAdminDbPath());
    if (status.Ok()) recId = control.NextRecId(status);
    if (status.Ok()) RS_AdmRsForTableId(rs, status, AP_TableId::kPrintInfo, -1);
    if (status.Ok()) rs->AddNew(status);
    if (status.Ok()) rs->GetFieldById(PrintInfo::kRecId)->SetInt32(recId);
  }
  if (!status.Ok()) return;
  rs->GetFieldById(PrintInfo::kType)->SetString(mTypeName);
  rs->GetFieldById(PrintInfo::kName)->SetString(mName);
  StoreDoc(status, *rs, doc);
  // The id is the entry's only once its row exists: a failed first save
  // leaves the entry unsaved, and the next try adds the row again.
  if (status.Ok()) mRecId = recId;
}
