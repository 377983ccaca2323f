/*
 * Builds administration databases through the tables' own create functions and spoils one stored
 * record on request. WriteAdminDb sends four tables through Insert, each with a lambda that fills
 * the record, and writes the version text last. SchemaFor picks the layout table by table, so one
 * file can mix an old layout with the current one. A failed ASSERT leaves just the function it
 * stands in, so WriteAdminDb goes on to the next table after a failed Insert.
 */
#include "AdminDbFixture.h"

#include "AP_DbUpgrade.h"
#include "AP_Schema.h"
#include "AppDbFixture.h"
#include "QX_Buffer.h"
#include "QX_DbRecordSlot.h"
#include "QX_DbTableSlot.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// A null layout, or one without this table, falls back to SvrSchema. With a layout that holds just
// table 300, users are written in it while 100, 480 and 700 use SvrSchema.
const QX_Schema& SchemaFor(const QX_Schema* layout, int32_t table_id) {
  return layout && layout->FindTable(table_id) ? *layout : static_cast<const QX_Schema&>(SvrSchema);
}

// Inserts count records, each filled by fill (index, record, the table's
// layout).
void Insert(const QX_Path& path, const QX_Schema* layout, int32_t table_id, int32_t count,
            const std::function<void(int32_t, QX_Record*, const QX_SchemaTable*)>& fill) {
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenAppTable(status, SchemaFor(layout, table_id), table_id, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  for (int32_t i = 0; i < count; ++i) {
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
    // The fill gets the layout of the opened table, so it can ask whether a field exists there
    // before setting it.
    fill(i, record.Get(), table->SchemaTable());
    table->Insert(status, record.Get());
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
}

}  // namespace

void WriteAdminDb(const QX_Path& path, const QX_Schema* layout, const char* version, const AdminDbContents& contents) {
  Insert(path, layout, 100, 1, [&](int32_t, QX_Record* record, const QX_SchemaTable*) {
    record->FieldById(101, true)->SetInt32(1);
    record->FieldById(103, true)->SetInt32(contents.nextRecId);
  });
  Insert(path, layout, 700, static_cast<int32_t>(contents.companyFiles.size()), [&](int32_t i, QX_Record* record, const QX_SchemaTable*) {
    // RecIds start at 10 for companies, 20 for users and 30 for layouts, so the third company gets
    // 12. The ranges stay apart up to ten companies and ten users.
    record->FieldById(701, true)->SetInt32(10 + i);
    record->FieldById(708, true)->SetString(QXU_Format("Company %d", i));
    record->FieldById(705, true)->SetString(contents.companyFiles[i].c_str());
  });
  Insert(path, layout, 480, static_cast<int32_t>(contents.layouts.size()), [&](int32_t i, QX_Record* record, const QX_SchemaTable*) {
    const FixtureLayoutRow& row = contents.layouts[i];
    record->FieldById(481, true)->SetInt32(30 + i);
    record->FieldById(485, true)->SetString(QXU_Format("layout %d", i));
    record->FieldById(486, true)->SetString(row.type.c_str());
    // Leaving here means field 487 is not touched at all for a row without a blob.
    if (row.blob.empty()) return;
    QX_Buffer* blob = record->FieldById(487, true)->GetBlob();
    blob->SetLength(0);
    blob->WriteAt(0, row.blob.data(), static_cast<int32_t>(row.blob.size()));
  });
  Insert(path, layout, 300, static_cast<int32_t>(contents.users.size()), [&](int32_t i, QX_Record* record, const QX_SchemaTable* schema_table) {
    const FixtureUser& user = contents.users[i];
    record->FieldById(301, true)->SetInt32(20 + i);
    record->FieldById(305, true)->SetString(user.name.c_str());
    record->FieldById(306, true)->SetString(user.file.c_str());
    record->FieldById(353, true)->SetString("CM");
    record->FieldById(461, true)->SetInt32(user.vendorPermission);
    if (schema_table->FindField(346)) record->FieldById(346, true)->SetString(user.salesRepFilter.c_str());
  });
  QX_Status status;
  WriteDbVersion(status, SvrSchema, path, version);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
}

void DamageLastRecord(const QX_Path& path, const QX_Schema& schema, int32_t table_id) {
  QX_Status status;
  QX_Ref<QX_DbDbTable> table = OpenAppTable(status, schema, table_id, path);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  QX_Ref<QX_Db> db = table->Db();
  QX_DbTableSlot* table_slot = table->TableSlot();
  // Positions count from 0, so three records give 2. The table must hold at least one record, as a
  // count of 0 would give -1.
  const int32_t last = db->RecordCount(table_slot) - 1;
  QX_Ref<QX_DbRecordSlot> slot = db->RecordReadAt(status, table_slot, last);
  ASSERT_TRUE(status.Ok() && slot.IsSet()) << status.Description().c_str();
  // The change is made on the raw slot, below the field level, and the buffer and the recorded
  // length are cut together so that they agree.
  slot->mData.SetLength(4);
  slot->mLength = 4;
  db->RecordUpdate(status, table_slot, slot.Get());
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
}
