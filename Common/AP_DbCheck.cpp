/*
 * Writes the validation report: the administration database is checked first, then the rows of its
 * company and user tables lead to the other databases. Run drives this through the inherited
 * Check, and CheckRowDatabases handles both tables with a DbRows description. The overrides add to
 * the inherited check: OnTable remembers the current table in mTable, which WriteRaw needs to
 * decode raw bytes, and dumps conflict rows. Text made from records passes through RecordCsv, so
 * that MaskCard hides card numbers before it is written.
 */
#include "AP_DbCheck.h"

#include "AP_ControlFieldIds.h"
#include "AP_Path.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "AP_TxnFieldIds.h"
#include "QX_Buffer.h"
#include "QX_DateTime.h"
#include "QX_DbDbTable.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbUtility.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Filter.h"
#include "QX_ModuleInfo.h"
#include "QX_Record.h"
#include "QX_RecordCsv.h"
#include "QX_Recordset.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"

#include <string>

using namespace AP_FieldId;

namespace {
const int32_t kShownDigits = 4;
const int32_t kShortestCardNumber = 12;

// The report formats use %ld, which takes a long; int32_t may be a different type, and a mismatch
// in a variable argument list is undefined.
long L(int32_t value) { return static_cast<long>(value); }

// The record versions of a conflict row, in the order they are shown, with
// the schema each is encoded with.
struct ConflictBlob {
  int32_t field_id;
  const QX_Schema* schema;
};
const ConflictBlob kConflictBlobs[] = {
    {Conflict::kHstRecord, &SvrSchema},
    {Conflict::kSvrRecord, &SvrSchema},
    {Conflict::kUsrRecord, &UsrSchema},
    {Conflict::kPdaRecord, &PdaSchema},
};
}  // namespace

// Companies and users: the administration table that names their databases,
// the schema of those databases and the lines for a row without one.
struct AP_DbCheck::DbRows {
  int32_t table_id;
  int32_t path_field;
  int32_t name_field;
  const QX_Schema* schema;
  // A user's lines stand apart from the check before them.
  bool blank_first;
  // Both texts are format strings. CheckRowDatabases passes table name, record id and row name in
  // that order, and the path last for no_file, so the placeholders must keep that order.
  const char* no_path;
  const char* no_file;
};

void AP_DbCheck::Run(QX_Status& status) {
  if (!status.Ok()) return;
  mReportFile.Open(status, PTH_ProgramFolder() + "MelvarDbCheckReport.txt", "w+b");
  if (!status.Ok()) return;

  QX_ModuleInfo module(nullptr);
  const QX_String title = QXU_Format("Database Validation using %s v%s  %s", module.GetFileName().c_str(),
                                     module.GetProductVersion().c_str(), QXU_TimeNow().FormatDateTime().c_str());
  QX_String rule;
  rule.Fill('=', title.Length());
  Report("  ");
  Report("%s", title.c_str());
  Report("%s", rule.c_str());

  QX_Ref<QX_DbDbTableCreate> admin(QX_NEW QX_DbDbTableCreate(PTH_MelvarAdminDbPath(), true));
  const int32_t before = mErrorCount;
  Check(status, SvrSchema, admin.Get());
  // CheckStatus comes before the subtraction so that an error it counts for a failed check falls
  // into the administration total. Without a sound pass over this database its rows are not
  // followed, and the report ends.
  const bool admin_ok = CheckStatus(status);
  mAdminErrorCount = mErrorCount - before;
  if (!admin_ok) return;

  static const DbRows kCompanies = {AP_TableId::kQBCompany, QBCompany::kServerFilePath, QBCompany::kCompanyName,
                                    &SvrSchema, false,
                                    "<%s> RecId (%ld) QuickBooks company '%s' does not have a SVR path.",
                                    "<%s> RecId (%ld) QuickBooks company '%s' database file '%s' does not exist."};
  static const DbRows kUsers = {AP_TableId::kUserConfig, UserConfig::kUserFilePath, UserConfig::kUserName,
                                &UsrSchema, true,
                                "<%s> RecId(%ld) user '%s' does not have a USR path.",
                                "<%s> RecId(%ld) user '%s' database file '%s' does not exist."};
  QX_Ref<QX_Recordset> rows(QX_NEW QX_Recordset(QX_NEW QX_Filter(SvrSchema.FindTable(kCompanies.table_id), -1)));
  CheckRowDatabases(status, rows.Get(), admin.Get(), kCompanies);
  if (!status.Ok()) return;
  rows->SetFilter(QX_NEW QX_Filter(SvrSchema.FindTable(kUsers.table_id), -1));
  CheckRowDatabases(status, rows.Get(), admin.Get(), kUsers);
  if (!status.Ok()) return;

  Report("  ");
  const QX_String now = QXU_TimeNow().FormatDateTime();
  if (mErrorCount == 0)
    Report("Report completed %s.  No errors detected.", now.c_str());
  else
    Report("Report completed %s.  Error count = %ld.", now.c_str(), L(mErrorCount));
}

// A row without a path or file gets its line and the walk goes on; a failed check or move ends it,
// and the caller reads that from the status.
void AP_DbCheck::CheckRowDatabases(QX_Status& status, QX_Recordset* rows, QX_TableCreate* admin,
                                   const DbRows& kind) {
  rows->Open(status, admin);
  if (!CheckStatus(status)) return;
  const QX_String table_name = rows->SchemaTable()->Name();
  // An empty table leaves the recordset before its first row.
  while (!rows->Bof() && !rows->Eof()) {
    // The record id field is numbered one above its table, so a table id of 500 would give field
    // 501; this lets one loop serve both tables.
    const int32_t rec_id = rows->GetFieldById(kind.table_id + 1)->GetInt32();
    const QX_String name = rows->GetFieldById(kind.name_field)->GetString();
    const QX_Path path = rows->GetFieldById(kind.path_field)->GetString();
    if (path.IsEmpty()) {
      if (kind.blank_first) Report("  ");
      Report(kind.no_path, table_name.c_str(), L(rec_id), name.c_str());
    } else if (!QXU_FileExists(path)) {
      // Checking it would make an empty database there and call it sound.
      if (kind.blank_first) Report("  ");
      ReportError(kind.no_file, table_name.c_str(), L(rec_id), name.c_str(), path.c_str());
    } else {
      QX_Ref<QX_DbDbTableCreate> database(QX_NEW QX_DbDbTableCreate(path, true));
      Check(status, *kind.schema, database.Get());
      if (!CheckStatus(status)) return;
    }
    rows->MoveNext(status);
    if (!CheckStatus(status)) return;
  }
}

void AP_DbCheck::OnTable(QX_Status& status, QX_SchemaTable* schema_table, QX_DbDbTable* table) {
  // Set before the conflict test because WriteRaw needs the current table for every kind, not for
  // conflicts alone.
  mTable = schema_table;
  if (schema_table->Id() != AP_TableId::kConflict) return;
  const int32_t count = table->RecordCount(status);
  // Positions below IndexRows are not records to dump: with 3 index rows and a count of 10,
  // positions 3 to 9 are read.
  for (int32_t position = table->IndexRows(); position < count && status.Ok(); position++) {
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
    table->RecordReadAt(status, position, record.Get());
    if (status.Ok()) DumpConflict(schema_table, record.Get());
  }
}

void AP_DbCheck::DumpConflict(QX_SchemaTable* schema_table, QX_Record* record) {
  Report("<%s> SlotId (%ld) Record detail [%s]", schema_table->Name().c_str(),
         static_cast<long>(QX_DbTable::GetUniqueId(record)), RecordCsv(schema_table, record).c_str());
  const int32_t table_id = record->FieldById(Conflict::kTableId)->GetInt32();
  for (const ConflictBlob& blob : kConflictBlobs) {
    const QX_Buffer* bytes = record->FieldById(blob.field_id)->PeekBlob();
    if (!bytes || bytes->Length() == 0) continue;
    // The row is data from disk: a version that no longer decodes is shown
    // as such and the dump goes on.
    QX_SchemaTable* blob_table = blob.schema->FindTable(table_id);
    if (!blob_table) {
      Report("   <%ld> Record detail [*** No table has this id. ***]", L(table_id));
      continue;
    }
    QX_Status decode;
    QX_Ref<QX_Record> version(QX_NEW QX_Record);
    if (QX_DbUtility::RecordFromBuffer(decode, blob_table, version.Get(), *bytes))
      Report("   <%s> Record detail [%s]", blob_table->Name().c_str(), RecordCsv(blob_table, version.Get()).c_str());
    else
      Report("   <%s> Record detail [*** %s ***]", blob_table->Name().c_str(), decode.Description().c_str());
  }
}

QX_String AP_DbCheck::RecordText(QX_Status& status, QX_DbDbTable* table, uint32_t unique_id) {
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
  ReadRecord(status, table, unique_id, record.Get());
  if (!status.Ok()) return QX_String();
  return RecordCsv(table->SchemaTable(), record.Get());
}

// Tables without a card number field, and bytes that arrive before OnTable has set a table, go out
// unchanged. Otherwise the bytes are decoded, masked and encoded into a separate buffer, so the
// caller's bytes are not altered.
void AP_DbCheck::WriteRaw(const uint8_t* bytes, int32_t length) {
  if (!mTable || !mTable->FindField(ReceivePayment::kCreditCardNumber)) {
    QX_DbCheck::WriteRaw(bytes, length);
    return;
  }
  QX_Buffer shown;
  QX_Status status;
  QX_Ref<QX_Record> record(QX_NEW QX_Record);
  if (QX_DbUtility::RecordFromBytes(status, mTable, record.Get(), bytes, bytes + length, nullptr)) {
    // The masked number is as long as the stored one: every other byte
    // stays where it was.
    MaskCard(mTable, record.Get());
    QX_DbUtility::RecordToBuffer(mTable, record.Get(), shown);
  } else {
    // No field can be told apart in bytes that do not decode: no digit is
    // shown.
    shown.WriteAt(0, bytes, length);
    // Every byte from 0x30 to 0x39 is starred, in binary fields as well: a stored 0x31 shows as
    // 0x2A. The length does not change.
    for (int32_t i = 0; i < length; i++)
      if (shown.Data()[i] >= '0' && shown.Data()[i] <= '9') shown.Data()[i] = '*';
  }
  QX_DbCheck::WriteRaw(shown.Data(), shown.Length());
}

// Masking changes the record that is passed in, so hand over only a copy that will not be stored;
// the callers here pass records they read or decoded for the dump.
QX_String AP_DbCheck::RecordCsv(const QX_SchemaTable* schema_table, QX_Record* record) {
  MaskCard(schema_table, record);
  QX_Buffer buffer;
  QXU_RecordToCsv(schema_table, record, ',', buffer);
  return QX_String(reinterpret_cast<const char*>(buffer.Data()), buffer.Length());
}

// Mask a record only once: a masked number has at most four digits left, below the twelve needed,
// so a second pass would star those too.
void AP_DbCheck::MaskCard(const QX_SchemaTable* schema_table, QX_Record* record) {
  if (!schema_table->FindField(ReceivePayment::kCreditCardNumber)) return;
  if (QX_FieldValue* card = record->FieldById(ReceivePayment::kCreditCardNumber))
    card->SetString(MaskCardNumber(card->GetString()));
}

QX_String AP_DbCheck::MaskCardNumber(const QX_String& value) {
  int32_t digits = 0;
  for (int32_t i = 0; i < value.Length(); i++) digits += value.c_str()[i] >= '0' && value.c_str()[i] <= '9';
  int32_t keep = digits >= kShortestCardNumber ? kShownDigits : 0;
  std::string masked(value.c_str(), static_cast<size_t>(value.Length()));
  // Walks from the end so that the last digits are the ones kept; separators are starred but use
  // up none of the four. "4111 1111 1111 1111" has 16 digits in 19 characters and becomes 15 stars
  // followed by 1111. An empty value never enters the loop.
  for (size_t i = masked.size(); i-- > 0;) {
    if (keep > 0 && masked[i] >= '0' && masked[i] <= '9')
      keep--;
    else
      masked[i] = '*';
  }
  return QX_String(masked.c_str(), static_cast<int>(masked.size()));
}
