#include "AP_DbUpgrade.h"

#include "AP_ControlFieldIds.h"
#include "AP_DbUtility.h"
#include "AP_OldLayouts.h"
#include "AP_RecordDbFile.h"
#include "AP_Path.h"
#include "AP_RegistryKey.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "QX_AppVersion.h"
#include "QX_Buffer.h"
#include "QX_DbDbTable.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbJournal.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_Msg.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_Registry.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"

#include <cstring>
#include <functional>

using namespace AP_FieldId;

namespace {

// A rebuild of the administration database with an old layout: the step's
// version, the suffix of the copy of the old file that is kept, and the
// tables carried over, in copy order (0 ends the list). Each table is read
// with the old layout when the layout has it, otherwise with the current one.
struct Rebuild {
  const char* version;
  const char* suffix;
  AP_OldLayout layout;
  int32_t tables[5];
};

const Rebuild kRebuilds[] = {
    {"4.3.000.0", "_vOld", AP_LAYOUT_A, {AP_TableId::kControl, AP_TableId::kQBCompany, AP_TableId::kUserConfig, 0}},
    {"4.4.000.0", "_v4_3", AP_LAYOUT_B, {AP_TableId::kControl, AP_TableId::kQBCompany, AP_TableId::kUserConfig, 0}},
    {"4.4.006.0",
     "_vOld",
     AP_LAYOUT_C,
     {AP_TableId::kControl, AP_TableId::kPrintInfo, AP_TableId::kQBCompany, AP_TableId::kUserConfig, 0}},
};

const char* const kLayoutTypes[] = {"CreditMemoPrintLayout", "InvoicePrintLayout", "EstimatePrintLayout",
                                    "PurchaseOrderPrintLayout"};
const char kSerialized[] = "Serialized_XmlDoc";

// The table of the schema in the file, in stored order; the file and the
// table are made when missing. Null when the status failed.
QX_Ref<QX_Recordset> OpenTable(QX_Status& status, const QX_Path& path, const QX_Schema& schema, int32_t table_id) {
  QX_Ref<QX_Recordset> rs;
  if (!status.Ok()) return rs;
  if (QX_SchemaTable* schema_table = RS_SchemaTableForId(status, schema, table_id)) {
    RS_RsForTable(rs, status, path, schema_table, -1);
  }
  return rs;
}

// Calls each for every record in stored order while the status stays good.
void ForEachRecord(QX_Status& status, QX_Recordset* rs, const std::function<void()>& each) {
  for (rs->MoveFirst(status); status.Ok() && !rs->Bof() && !rs->Eof(); rs->MoveNext(status)) {
    each();
    if (!status.Ok()) return;
  }
}

// Stores a change to every user of the administration database.
void ForEveryUser(QX_Status& status, const std::function<void(QX_Recordset*)>& change) {
  QX_Ref<QX_Recordset> users;
  RS_AdmRsForUserConfig(users, status, -1);
  if (!users.IsSet()) return;
  ForEachRecord(status, users.Get(), [&] {
    change(users.Get());
    users->Update(status);
  });
}

// The database version when the step's version is above it; false when the
// step has nothing to do or the status failed.
bool StepDue(QX_Status& status, const char* step_version, QX_Path& admin_path, QX_String& version) {
  admin_path = PTH_MelvarAdminDbPath();
  if (!status.Ok() || admin_path.IsEmpty()) return false;
  ReadDbVersion(version, status, SvrSchema, admin_path);
  return status.Ok() && !version.IsEmpty() && strcmp(version.c_str(), step_version) < 0;
}

void LogRepair(const QX_String& version) {
  QXU_Log("*******Performing DbRepair(v%s->v%s) on files*******", version.c_str(), QX_APP_VERSION);
}

// The file and the journal an interrupted build may have left.
void RemoveBuildFiles(const QX_Path& path) {
  QX_Status ignored;
  QXU_FileDelete(ignored, path);
  QXU_FileDelete(ignored, QX_DbJournal::PathFor(path));
}

int32_t RecordCount(QX_Status& status, const QX_Path& path, const QX_Schema& schema, int32_t table_id) {
  QX_Ref<QX_Recordset> rs = OpenTable(status, path, schema, table_id);
  return rs.IsSet() ? rs->Count(status) : 0;
}

// The rebuilt file, opened afresh, holds every record of the old one.
void VerifyCopy(QX_Status& status, const Rebuild& step, const QX_Schema& layout, const QX_Path& old_path,
                const QX_Path& new_path) {
  for (const int32_t* table = step.tables; *table && status.Ok(); ++table) {
    const QX_Schema& reading = layout.FindTable(*table) ? layout : SvrSchema;
    const int32_t old_count = RecordCount(status, old_path, reading, *table);
    const int32_t new_count = RecordCount(status, new_path, SvrSchema, *table);
    if (status.Ok() && old_count != new_count) {
      status.SetDesc(QXU_Format("*** Rebuilding '%s': table %d holds %d of the %d records of '%s' ***",
                                new_path.c_str(), *table, new_count, old_count, old_path.c_str()));
    }
  }
}

// Rebuilds the administration database with the step's old layout. The new
// file is built beside the old one under a name of its own, checked, cleared
// of company and user databases, and only then put in the old one's place:
// a failure on the way leaves the old file as it was, still carrying its
// version, so that the next start tries again.
void RunRebuild(QX_Status& status, const Rebuild& step) {
  QX_Path admin_path;
  QX_String version;
  if (!StepDue(status, step.version, admin_path, version)) return;
  LogRepair(version);
  QX_Schema layout;
  AP_OldLayoutBuild(layout, step.layout);

  QX_Path kept = admin_path;
  kept.AppendToName(step.suffix);
  QX_File(admin_path, "rb").CopyTo(status, kept);
  if (!status.Ok()) return;

  const QX_Path building = admin_path + ".new";
  RemoveBuildFiles(building);
  for (const int32_t* table = step.tables; *table && status.Ok(); ++table) {
    const QX_Schema& reading = layout.FindTable(*table) ? layout : SvrSchema;
    CopyTableRecords(status, *table, reading, SvrSchema, kept, building);
  }
  VerifyCopy(status, step, layout, kept, building);
  DeleteCompanyAndUserDbFiles(status, building);
  if (status.Ok()) {
    // Every recordset on both files is closed by now: an open file cannot be
    // replaced.
    QX_Status moved;
    QXU_FileMove(moved, building, admin_path);
    if (!moved.Ok()) {
      status.SetDesc(QXU_Format(
          "Unable to remove file:\n   %s\n\nPerhaps MelvarAdmin is running?\n\nClear this message (click Ok) then\n"
          "close then restart MelvarAdmin",
          admin_path.c_str()));
    }
  }
  if (!status.Ok()) {
    RemoveBuildFiles(building);
    return;
  }
  QXU_Log("Db Repair on PC files completed");
}

// Deletes the company and user databases and stamps the step's version.
void RunDeleting(QX_Status& status, const char* step_version) {
  QX_Path admin_path;
  QX_String version;
  if (!StepDue(status, step_version, admin_path, version)) return;
  LogRepair(version);
  DeleteCompanyAndUserDbFiles(status, admin_path);
  if (!status.Ok()) return;
  WriteDbVersion(status, SvrSchema, admin_path, step_version);
  QXU_Log("Db Repair on PC files completed");
}

// Vendors became a permission of their own: every user gets the right that
// bit 0x04 grants.
void RunVendorPermission(QX_Status& status) {
  const char* const step_version = "5.0.006.0";
  QX_Path admin_path;
  QX_String version;
  if (!StepDue(status, step_version, admin_path, version)) return;
  LogRepair(version);
  ForEveryUser(status, [](QX_Recordset* users) {
    QX_FieldValue* permission = users->GetFieldById(UserConfig::kVendorPermission);
    permission->SetInt32(permission->GetInt32() | 0x04);
  });
  WriteDbVersion(status, SvrSchema, admin_path, step_version);
}

// The first character of a pending flag's registry value; a missing or empty
// value is "1".
char PendingFlag(QX_Status& status, const char* name) {
  const QX_String value = QX_Registry(AP_REGISTRY_KEY).GetString(status, name, "**def**");
  return value.IsEmpty() || value == "**def**" ? '1' : value.c_str()[0];
}

// The pending flags, formerly kept in the registry for all users, move into
// each user's record: credit memo first, invoice second.
void RunPendingFlags(QX_Status& status) {
  const char* const step_version = "5.0.011.0";
  QX_Path admin_path;
  QX_String version;
  if (!StepDue(status, step_version, admin_path, version)) return;
  const char flags[3] = {PendingFlag(status, "CreditMemo_IsPending"), PendingFlag(status, "Invoice_IsPending"), 0};
  if (!status.Ok()) return;
  ForEveryUser(status, [&](QX_Recordset* users) { users->GetFieldById(UserConfig::kPendingFlags)->SetString(flags); });
  RunDeleting(status, step_version);
}

bool IsBadLayout(QX_Recordset* rs) {
  const QX_String type = rs->GetFieldById(PrintInfo::kType)->GetString();
  bool layout = false;
  for (const char* name : kLayoutTypes) layout = layout || type == name;
  QX_Buffer* blob = rs->GetFieldById(PrintInfo::kBlob)->GetBlob();
  if (!layout || !blob || blob->Length() == 0) return false;
  const char* text = reinterpret_cast<const char*>(blob->Data());
  const size_t length = strnlen(text, static_cast<size_t>(blob->Length()));
  return length < sizeof kSerialized - 1 || memcmp(text, kSerialized, sizeof kSerialized - 1) != 0;
}

// The database header of the file's Control table; null when the status
// failed. The table holds the file open while it is held.
QX_Ref<QX_DbDbTable> OpenControl(QX_Status& status, const QX_Schema& schema, const QX_Path& path) {
  QX_SchemaTable* schema_table = RS_SchemaTableForId(status, schema, AP_TableId::kControl);
  if (!status.Ok() || !schema_table->TableCreateFn()) return nullptr;
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(schema_table, path, true));
  QX_Table* table = schema_table->TableCreateFn()(status, params.Get());
  QX_Ref<QX_DbDbTable> held(table && table->IsType(QX_DbDbTable::GetStaticType()) ? static_cast<QX_DbDbTable*>(table)
                                                                                    : nullptr);
  if (table) table->Release();  // the count the create function took for us
  if (!status.Ok() || !held.IsSet() || !held->Db().IsSet()) {
    status.KeepFirstError(QXU_Format("*** Unable to open '%s' ***", path.c_str()));
    return nullptr;
  }
  return held;
}

}  // namespace

void DbUpgrade(QX_Status& status) {
  for (const Rebuild& step : kRebuilds) RunRebuild(status, step);
  const QX_Path admin_path = PTH_MelvarAdminDbPath();
  if (status.Ok() && !admin_path.IsEmpty() && QXU_FileExists(admin_path)) RemoveBadXmlLayouts(status);
  for (const char* step_version : {"4.4.006.4", "4.4.006.6", "4.4.007.4", "5.0.000.0"}) {
    RunDeleting(status, step_version);
  }
  RunVendorPermission(status);
  RunDeleting(status, "5.0.008.0");
  RunPendingFlags(status);
  if (!status.Ok()) QXU_Log("%s", status.Description().c_str());
}

void ReadDbVersion(QX_String& out, QX_Status& status, const QX_Schema& schema, const QX_Path& path) {
  out = QX_String();
  QX_Status probe;
  QX_File(path, "rb").Open(probe);
  if (!probe.Ok()) return;
  QX_Ref<QX_DbDbTable> control = OpenControl(status, schema, path);
  if (control.IsSet()) out = control->Db()->DbHeader()->mVersion2;
}

void WriteDbVersion(QX_Status& status, const QX_Schema& schema, const QX_Path& path, const char* version) {
  QX_Ref<QX_DbDbTable> control = OpenControl(status, schema, path);
  if (!control.IsSet()) return;
  QX_Ref<QX_Db> db = control->Db();
  if (!db.IsSet() || !db->Enter(status)) return;
  db->ChangeBegin();
  QX_DbHeaderSlot* header = db->DbHeader();
  header->mVersion1 = version;
  header->mVersion2 = version;
  header->mNeedsWrite = true;
  db->SlotWrite(status, header);
  db->ChangeEnd(status);
  db->Unlock();
}

void DeleteCompanyAndUserDbFiles(QX_Status& status, const QX_Path& admin_path) {
  {
    QX_Ref<QX_Recordset> companies = OpenTable(status, admin_path, SvrSchema, AP_TableId::kQBCompany);
    if (!companies.IsSet()) return;
    ForEachRecord(status, companies.Get(), [&] {
      AP_DeleteRecordDbFile(status, companies->GetFieldById(QBCompany::kServerFilePath)->GetString());
    });
  }
  QX_Ref<QX_Recordset> users = OpenTable(status, admin_path, SvrSchema, AP_TableId::kUserConfig);
  if (!users.IsSet()) return;
  ForEachRecord(status, users.Get(), [&] {
    // Set, the document flags make the administrator's numbering and layouts
    // win over the device's at the next upload.
    for (int32_t flag : UserConfig::kDocumentChangedFlags) users->GetFieldById(flag)->SetBool(true);
    users->Update(status);
    if (status.Ok()) AP_DeleteRecordDbFile(status, users->GetFieldById(UserConfig::kUserFilePath)->GetString());
  });
}

void CopyTableRecords(QX_Status& status, int32_t table_id, const QX_Schema& old_schema, const QX_Schema& new_schema,
                      const QX_Path& old_path, const QX_Path& new_path) {
  QX_Ref<QX_Recordset> from = OpenTable(status, old_path, old_schema, table_id);
  QX_Ref<QX_Recordset> to = OpenTable(status, new_path, new_schema, table_id);
  if (!from.IsSet() || !to.IsSet()) return;
  QX_SchemaTable* old_table = from->SchemaTable();
  QX_SchemaTable* new_table = to->SchemaTable();
  ForEachRecord(status, from.Get(), [&] {
    to->AddNew(status);
    if (!status.Ok()) return;
    QX_Record* old_record = from->GetRecord();
    for (QX_SchemaFieldIter it = new_table->FieldIter(); !it.Eof(); it.Next()) {
      QX_SchemaField* field = it.Current();
      QX_FieldValue* value = to->GetField(field);
      if (QX_SchemaField* old_field = old_table->FindField(field->Id())) {
        value->Assign(*old_record->FieldBySchemaField(old_field, true));
      } else if (field->Id() == UserConfig::kCustomerSalesRepFilter ||
                 field->Id() == UserConfig::kCustomerTypeFilter) {
        // The customer filters came with layout B; users before them saw
        // every customer.
        value->SetString("<all>");
      }
    }
    to->Update(status);
  });
}

void RemoveBadXmlLayouts(QX_Status& status) {
  QX_Ref<QX_Recordset> rs;
  RS_AdmRsForTableId(rs, status, AP_TableId::kPrintInfo, -1);
  if (!rs.IsSet()) return;
  bool logged = false;
  rs->MoveFirst(status);
  while (status.Ok() && !rs->Bof() && !rs->Eof()) {
    if (!IsBadLayout(rs.Get())) {
      rs->MoveNext(status);
      continue;
    }
    if (!logged) QXU_Log("*** Performing DbRepair(Remove bad XML layouts) on files ***");
    logged = true;
    const int32_t position = rs->CurrentIdx();
    rs->Delete(status);
    if (!status.Ok() || position >= rs->Count(status)) return;
    rs->Move(status, position);
  }
}
