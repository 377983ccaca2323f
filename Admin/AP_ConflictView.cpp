/*
 * Turns the current conflict row into what the pages display: decoded record versions, a field
 * filter and header texts. A side's enum value picks its blob field and its schema, and
 * AP_DecodeConflictBlob combines both with the row's table id to rebuild the record. The name
 * lookups work on the separate user and company recordsets.
 */
#include "AP_ConflictView.h"

#include "AP_ControlFieldIds.h"
#include "AP_DbUtility.h"
#include "AP_Schema.h"
#include "AP_SyncUtility.h"
#include "QX_Buffer.h"
#include "QX_DateTime.h"
#include "QX_DbUtility.h"
#include "QX_FieldValue.h"

#include <algorithm>
#include <initializer_list>

using namespace AP_FieldId;

namespace {

struct HiddenFields {
  int32_t tableId;
  std::initializer_list<int32_t> fieldIds;
};
// Some ids name no field of any schema; they are listed all the same, so
// that a field given that id later stays hidden.
const HiddenFields kHiddenFields[] = {
    {1700, {1700, 1701, 1702, 1703, 1704, 1705, 1708}},
    {1900, {1900, 1901, 1902, 1903, 1904, 1905, 1906, 1907, 1908, 1911, 1912, 1913, 1914, 1942, 1943,
            1944, 1945, 1946, 1947, 1952, 1953, 1954, 1955, 1964, 1965, 1967, 1968, 1969, 1970}},
    {6900, {6900, 6901, 6902, 6903, 6904, 6905, 6906, 6907, 6908, 6934, 6935, 6936, 6937, 6938, 6944, 6945,
            6946, 6947}},
    {8100, {8100, 8101, 8102, 8103, 8104, 8105, 8106, 8107, 8108, 8109, 8110, 8111, 8114, 8115, 8116, 8117,
            8138, 8139, 8140, 8141, 8144, 8145, 8147, 8148, 8155, 8156, 8158, 8159, 8160, 8161, 8164, 8165,
            8166}},
};

const char* const kTimeFormat = "%a %d %b %Y, %H:%M:%S";

}  // namespace

// Needs the four blob field ids to be consecutive and in enum order: kConflictUsr is 2, so its
// blob is field kHstRecord + 2.
int32_t AP_ConflictBlobField(AP_ConflictSide side) { return Conflict::kHstRecord + side; }

const QX_Schema& AP_ConflictSchema(AP_ConflictSide side) {
  switch (side) {
    case kConflictUsr:
      return UsrSchema;
    case kConflictPda:
      return PdaSchema;
    // The kConflictHst and kConflictSvr blobs share this schema.
    default:
      return SvrSchema;
  }
}

bool AP_HasConflictBlob(QX_Recordset& conflicts, AP_ConflictSide side) {
  // Checked first, since the field read below needs a current row.
  if (!IsOnRecord(conflicts)) return false;
  const QX_Buffer* blob = conflicts.GetFieldById(AP_ConflictBlobField(side))->PeekBlob();
  return blob && blob->Length() > 0;
}

int32_t AP_ConflictBlobCount(QX_Recordset& conflicts) {
  int32_t count = 0;
  for (int32_t side = 0; side < kConflictSideCount; ++side)
    if (AP_HasConflictBlob(conflicts, static_cast<AP_ConflictSide>(side))) ++count;
  return count;
}

QX_Ref<QX_Record> AP_DecodeConflictBlob(QX_Status& status, QX_Recordset& conflicts, AP_ConflictSide side) {
  // This check also guarantees that the PeekBlob() dereferenced below is not null. It returns
  // before status is touched, so a caller can tell an absent version from one that failed to
  // decode.
  if (!AP_HasConflictBlob(conflicts, side)) return QX_Ref<QX_Record>();
  QX_SchemaTable* table =
      RS_SchemaTableForId(status, AP_ConflictSchema(side), conflicts.GetFieldById(Conflict::kTableId)->GetInt32());
  if (!table) return QX_Ref<QX_Record>();
  QX_Ref<QX_Record> record(QX_NEW QX_Record());
  if (!QX_DbUtility::RecordFromBuffer(status, table, record.Get(),
                                      *conflicts.GetFieldById(AP_ConflictBlobField(side))->PeekBlob()))
    return QX_Ref<QX_Record>();
  return record;
}

// A field is hidden only if its own table's entry lists it: in table 1700, field 1705 is hidden
// and 1706 is shown. A table without an entry shows every field.
bool AP_IsConflictFieldShown(int32_t tableId, int32_t fieldId) {
  for (const HiddenFields& hidden : kHiddenFields)
    if (hidden.tableId == tableId)
      return std::find(hidden.fieldIds.begin(), hidden.fieldIds.end(), fieldId) == hidden.fieldIds.end();
  return true;
}

QX_String AP_ConflictStepText(int32_t syncStep) {
  if (syncStep < 1 || syncStep > 6) return "Unknown";
  return QXU_Format("Step %d", syncStep);
}

QX_String AP_ConflictTimeText(QX_Recordset& conflicts) {
  return QX_DateTime(conflicts.GetFieldById(Conflict::kDateTime)->GetInt32()).Format(kTimeFormat);
}

QX_String AP_ConflictUserName(QX_Recordset& users, int32_t userRecId) {
  // The lookup's status stays local, so a failed search and a missing record both give the caller
  // an empty name and no error.
  QX_Status status;
  if (!users.FindRecId(status, userRecId)) return QX_String();
  return users.GetFieldById(UserConfig::kUserName)->GetString();
}

QX_String AP_ConflictCompanyName(QX_Recordset& companies, int32_t companyRecId) {
  QX_Status status;
  if (!companies.FindRecId(status, companyRecId)) return QX_String();
  return companies.GetFieldById(QBCompany::kCompanyName)->GetString();
}
