/*
 * Walks the tables of a schema and writes to a report where the record list, the slots and the
 * index rows of a database file disagree. Check takes one table at a time: CheckTable has it made,
 * holds it, maps its record ids to positions and then runs the checks, which share that map, the
 * table's name and its database through members. A finding is counted and the walk goes on, while
 * a failed status ends it. The first finding made against a known database is kept, and once the
 * tables are done that database is told to refuse writes.
 */
#include "QX_DbCheck.h"

#include "QX_Buffer.h"
#include "QX_Db.h"
#include "QX_DbDbTable.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbFailure.h"
#include "QX_DbHeaderSlot.h"
#include "QX_DbIndex.h"
#include "QX_DbIndexExclusive.h"
#include "QX_DbIndexInt32.h"
#include "QX_DbIndexLookup.h"
#include "QX_DbJournal.h"
#include "QX_DbMemRecord.h"
#include "QX_DbRecordSlot.h"
#include "QX_DbTableSlot.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_RecordCsv.h"
#include "QX_Schema.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "QX_TableCreate.h"

#include <cstdarg>
#include <unordered_set>
#include <vector>

namespace {
const int32_t kLabelWidth = 30;
const int32_t kOffsetCapacity = 4;
const int32_t kOffsetCount = 8;

// The report formats use %ld, and a variadic call does not widen an int32_t to long by itself.
long L(int32_t value) { return static_cast<long>(value); }

// Entries are four-byte words behind the row header, so entry 3 starts 12 bytes after it. The
// index is not tested here: callers stay below EntryCount, on rows that ReadRow has accepted.
int32_t Entry(const uint8_t* row, int32_t idx) { return QX_DbIndex::RowWord(row, QX_DbIndex::kRowHeader + 4 * idx); }

int32_t EntryCount(const uint8_t* row) { return QX_DbIndex::RowWord(row, kOffsetCount); }
}  // namespace

QX_DbCheck::QX_DbCheck() : mErrorCount(0) {}

QX_DbCheck::~QX_DbCheck() {
  if (mReportFile.IsOpen()) mReportFile.Close();
}

void QX_DbCheck::Check(QX_Status& status, const QX_Schema& schema, QX_TableCreate* table_create) {
  if (!status.Ok()) return;
  if (table_create->IsType(QX_DbDbTableCreate::GetStaticType())) {
    Report("  ");
    Report("Checking Database File '%s'",
           static_cast<QX_DbDbTableCreate*>(table_create)->Path().GetString().c_str());
  }
  for (QX_SchemaTableIter it = schema.TableIter(); status.Ok() && !it.Eof(); it.Next()) {
    // One creator object serves the tables in turn, so it must point at this table before
    // CheckTable hands it to the create function.
    table_create->SetSchemaTable(it.Current());
    CheckTable(status, it.Current(), table_create);
  }
  // A table the check could not finish holds damage it could not list;
  // one busy with another thread's work says nothing of the file.
  if (!status.Ok() && !QX_DbFailure::LeavesFileSound(status)) KeepFinding(status.Description());
  // Only now: the check itself makes the tables the file lacks.
  if (mFindingDb.IsSet())
    mFindingDb->RefuseWrites(QXU_Format("Database '%s' failed its consistency check, so it is not changed: %s",
                                        mFindingDb->GetPath().c_str(), mFinding.c_str()));
  // KeepFinding takes nothing while mFindingDb is set, and the free list is skipped for the
  // database in mFreeListDb, so both are unset for the next run. mErrorCount keeps its value here.
  mFindingDb = nullptr;
  mTableDb = nullptr;
  mFreeListDb = nullptr;
  mReadOnlyDb = nullptr;
}

// A missing table gives false with the status still sound, so Check goes on to the next table; a
// leftover journal or a failed open also fails the status, which ends the walk. When the creator
// may create tables, or is not for a database file, there is nothing to look up and the answer is
// true.
bool QX_DbCheck::ReadOnlyTableExists(QX_Status& status, QX_SchemaTable* schema_table, QX_TableCreate* table_create) {
  if (table_create->Create() || !table_create->IsType(QX_DbDbTableCreate::GetStaticType())) return true;
  const QX_Path& path = static_cast<QX_DbDbTableCreate*>(table_create)->Path();
  // A database that is already open is used as it stands; the journal test and the read-only open
  // concern a closed one.
  QX_Ref<QX_Db> db = QX_Db::FindOpen(path);
  if (!db.IsSet()) {
    // Opening would roll the interrupted change back: a change of the file.
    if (QXU_FileExists(QX_DbJournal::PathFor(path))) {
      status.SetDesc(QXU_Format("The database file '%s' was left in the middle of a change (its journal '%s' is "
                                "still there). Open it with the program once to finish the recovery, then check "
                                "it again.",
                                path.GetString().c_str(), QX_DbJournal::PathFor(path).GetString().c_str()));
      return false;
    }
    // The tables that the create functions make find this one open.
    db = QX_Db::OpenSharedReadOnly(status, path);
    if (!status.Ok()) return false;
    // The local reference ends with this method, before the create function runs, so the member
    // keeps the file open until then.
    mReadOnlyDb = db;
  }
  int32_t hint = -1;
  if (db->TableSlotFind(schema_table->Id(), hint)) return true;
  ReportError("<%s> The table is not in the database file; it is not checked.", mTableName.c_str());
  return false;
}

// Runs the checks of one table in a fixed order, each only while the status is sound. MapPositions
// has to come before the others, because they look ids up through PositionOf.
void QX_DbCheck::CheckTable(QX_Status& status, QX_SchemaTable* schema_table, QX_TableCreate* table_create) {
  if (!status.Ok()) return;
  mTableName = schema_table->Name();
  // Until this table's database is known, KeepFinding must not blame the previous table's database
  // for an error.
  mTableDb = nullptr;
  Report("<%s>", mTableName.c_str());
  if (!ReadOnlyTableExists(status, schema_table, table_create)) return;
  QX_TableCreateFn create_fn = schema_table->TableCreateFn();
  if (!create_fn) {
    status.SetDesc(QXU_Format("Table '%s' has no create function.", mTableName.c_str()));
    return;
  }
  // The create function hands over one count, taken for this caller.
  QX_Table* made = create_fn(status, table_create);
  QX_Ref<QX_Table> table_ref(made);
  // Given back only after table_ref has taken its own count; the other order could destroy the
  // table while it is still needed.
  if (made) made->Release();
  if (!status.Ok()) return;
  // This test is what makes the cast below valid, and it also covers a create function that
  // returned null without failing the status.
  if (!made || !made->IsType(QX_DbDbTable::GetStaticType())) {
    status.SetDesc(QXU_Format("Table '%s' is not a table of a database file.", mTableName.c_str()));
    return;
  }
  QX_DbDbTable* table = static_cast<QX_DbDbTable*>(made);
  QX_Ref<QX_Db> db = table->Db();
  // The walk reads the file's bytes, which do not hold the changes that the
  // calling thread's own scope keeps until it ends: it would take them for
  // damage. The refusal is no finding (mTableDb stays unset).
  if (db.IsSet() && db->OwnScopeHoldsChanges()) {
    status.SetDesc(QXU_Format("Database '%s' is not checked while this task holds changes of it that are not "
                              "stored yet. Check it once the task has ended.",
                              db->GetPath().c_str()));
    return;
  }
  // From here on a finding counts against this database and can make it refuse writes.
  mTableDb = db;
  // The walk sees one state of the file: another thread's change between
  // two of its reads would show as damage. It waits for the file as any
  // other use does, or fails busy.
  QX_DbTable::Hold hold(table, status);
  if (!status.Ok()) return;
  // The record count includes the index rows, which take the first positions of the record list.
  // With 5 index rows and a count of 105, the report shows 100 records.
  const int32_t index_rows = table->IndexRows();
  const int32_t count = table->RecordCount(status);
  if (!status.Ok()) return;
  QX_String label = "<" + mTableName + "> ";
  label.PadRight('-', kLabelWidth - label.Length());
  Report("%s IndexRows(%ld), Records(%ld).", label.c_str(), L(index_rows), L(count - index_rows));
  MapPositions(table);
  // The free list belongs to the file and not to a table, so successive tables of the same
  // database have it walked once.
  if (mTableDb.IsSet() && mTableDb.Get() != mFreeListDb.Get()) CheckFreeList(mTableDb.Get());
  if (status.Ok()) OnTable(status, schema_table, table);
  if (status.Ok()) CheckOffsetColl(status, table);
  if (status.Ok()) CheckSlots(status, table);
  if (status.Ok()) CheckIndexes(status, schema_table, table);
  if (status.Ok()) OnTableEnd(status, schema_table, table);
}

// Emptied before anything else, so that no id of the previous table is found even when this table
// has no slot and the method returns early.
void QX_DbCheck::MapPositions(QX_DbDbTable* table) {
  mPositions.clear();
  QX_Ref<QX_Db> db = table->Db();
  QX_DbTableSlot* table_slot = table->TableSlot();
  if (!db.IsSet() || !table_slot) return;
  const int32_t count = db->RecordCount(table_slot);
  mPositions.reserve(static_cast<size_t>(count));
  // emplace keeps the first position of a repeated id: for the ids 1, 2, 2, id 2 maps to position
  // 1. CheckOffsetColl reports the repetition itself.
  for (int32_t p = 0; p < count; p++) mPositions.emplace(db->RecordIdAt(table_slot, p), p);
}

// Gives -1 for an id the record list lacks. The hash map finds an id even when the list is out of
// sequence, where a search relying on order could miss it.
int32_t QX_DbCheck::PositionOf(int32_t unique_id) const {
  const auto found = mPositions.find(unique_id);
  return found == mPositions.end() ? -1 : found->second;
}

// False means that the record could not be read and the status is failed, so the caller has to
// stop. True can also mean that there was nothing to show.
bool QX_DbCheck::ReportRecordDetail(QX_Status& status, QX_DbDbTable* table, uint32_t unique_id) {
  // An id the record list lacks has no record to show.
  if (PositionOf(static_cast<int32_t>(unique_id)) < 0) return true;
  QX_String text = RecordText(status, table, unique_id);
  if (!status.Ok()) return false;
  Report("<%s> SlotId(%ld) Record detail [%s]", mTableName.c_str(), static_cast<long>(unique_id), text.c_str());
  return true;
}

// Ids must rise strictly along the record list. In 3, 5, 5, 4 the second 5 is reported as
// duplicated and the 4 as out of sequence.
void QX_DbCheck::CheckOffsetColl(QX_Status& status, QX_DbDbTable* table) {
  QX_Ref<QX_Db> db = table->Db();
  QX_DbTableSlot* table_slot = table->TableSlot();
  if (!db.IsSet() || !table_slot) return;
  const int32_t count = db->RecordCount(table_slot);
  // Starting from 0 requires the first id to be positive: a first id of 0 would be reported as
  // duplicated, a negative one as out of sequence.
  int32_t previous = 0;
  for (int32_t p = 0; p < count && status.Ok(); p++) {
    const int32_t id = db->RecordIdAt(table_slot, p);
    if (id <= previous) {
      ReportError(id == previous ? "<%s> SlotId(%ld) at Offset(%ld) is duplicated in table offset coll."
                                 : "<%s> SlotId(%ld) at Offset(%ld) is out of sequence in table offset coll.",
                  mTableName.c_str(), L(id), L(p));
      if (!ReportRecordDetail(status, table, static_cast<uint32_t>(id))) return;
    }
    // The next id is compared with this one even if it was wrong, so 3, 9, 4, 5 gives one error,
    // at the 4, and not another at the 5.
    previous = id;
  }
}

// Reports at most one overlap per call, the one FreeRegionOverSlot hands back.
void QX_DbCheck::CheckFreeList(QX_Db* db) {
  mFreeListDb = db;
  int32_t offset, table_id, hint = -1;
  if (!db->FreeRegionOverSlot(offset, table_id)) return;
  // A table_id of 0 names no table. That case, and an id with no table slot, lead to the general
  // message below.
  const QX_DbTableSlot* table_slot = table_id ? db->TableSlotFind(table_id, hint) : nullptr;
  if (table_slot)
    ReportError("<%s> Free list entry at FileOffset(%ld) overlaps a slot of the table in use.",
                table_slot->mName.c_str(), L(offset));
  else
    ReportError("Free list entry at FileOffset(%ld) overlaps the header, a slot in use or another free entry.",
                L(offset));
}

// Keeps one finding per run, the first made while mTableDb is set. Later ones do not replace it,
// so the refusal names the earliest damage.
void QX_DbCheck::KeepFinding(const QX_String& finding) {
  if (!mTableDb.IsSet() || mFindingDb.IsSet()) return;
  mFindingDb = mTableDb;
  mFinding = finding;
}

// Expects a failed status, prints its description and then resets it, so that the caller's loop
// goes on to the next slot. A caller that needs to know about the failure afterwards must note it
// first.
void QX_DbCheck::ReportSlotFailure(QX_Status& status, int32_t slot_id, int32_t position) {
  ReportError("<%s> SlotRead() of SlotId(%ld) at Offset(%ld) returned failed status.", mTableName.c_str(),
              L(slot_id), L(position));
  Report("    StatusDesc [%s]", status.Description().c_str());
  status.Reset();
}

// Reads the slot behind each entry of the record list and tests that it carries the entry's id,
// that its offset is not also free, and, for data records, that its body decodes. One bad slot
// does not end the walk.
void QX_DbCheck::CheckSlots(QX_Status& status, QX_DbDbTable* table) {
  QX_Ref<QX_Db> db = table->Db();
  QX_DbTableSlot* table_slot = table->TableSlot();
  if (!db.IsSet() || !table_slot) return;
  const int32_t count = db->RecordCount(table_slot);
  const int32_t index_rows = table->IndexRows();
  for (int32_t p = 0; p < count && status.Ok(); p++) {
    // The key is the slot's id and the value its offset in the file.
    const QX_DbSlotEntry entry = table_slot->mRecordList->GetAt(p);
    QX_Ref<QX_DbRecordSlot> slot(QX_NEW QX_DbRecordSlot(entry.mValue));
    // A negative offset is never read; the status is failed by hand instead, so this case takes
    // the same reporting path as a failed read.
    if (entry.mValue < 0)
      status.SetDesc(QXU_Format("The record list of table '%s' gives slot %ld the offset %ld, outside the file.",
                                mTableName.c_str(), L(entry.mKey), L(entry.mValue)));
    else
      // The check's own copy: it stays out of a scope's cache, which may
      // hold the slot already.
      db->SlotRead(status, slot.Get(), true);
    // Noted now because ReportSlotFailure resets the status, after which a failed read would look
    // like a good one.
    const bool read = status.Ok();
    if (!read) ReportSlotFailure(status, entry.mKey, p);
    // An unread slot counts as id -1, so besides the read failure it normally gets the mismatch
    // line below too.
    const int32_t slot_id = read ? slot->mSlotId : -1;
    if (slot_id != entry.mKey) {
      ReportError("<%s> SlotRead() of SlotId(%ld) returned record with SlotId(%ld) - OffsetCollIdx(%ld) "
                  "FileOffset(%ld).",
                  mTableName.c_str(), L(entry.mKey), L(slot_id), L(p), L(entry.mValue));
      if (read) WriteRaw(slot->mData.Data(), slot->mLength);
    }
    // Depends on the offset alone, so it is tested for slots that could not be read as well.
    if (db->IsInFreeList(entry.mValue)) {
      ReportError("<%s> SlotId(%ld) is also in free list - OffsetCollIdx(%ld) FileOffset(%ld).", mTableName.c_str(),
                  L(entry.mKey), L(p), L(entry.mValue));
      if (read) WriteRaw(slot->mData.Data(), slot->mLength);
    }
    // A frame can be sound around a body that no longer decodes: such a
    // record would fail every later read, so it is reported here.
    if (read && slot_id == entry.mKey && p >= index_rows) {
      // Index rows, at positions below index_rows, are not decoded as records; CheckIndexes looks
      // into those.
      QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
      table->RecordFromBytes(status, record.Get(), slot->mData);
      if (!status.Ok()) ReportSlotFailure(status, entry.mKey, p);
    }
  }
}

void QX_DbCheck::CheckIndexes(QX_Status& status, QX_SchemaTable* schema_table, QX_DbDbTable* table) {
  QX_DbIndexColl& coll = table->IndexColl();
  for (int32_t i = 0; i < coll.Count() && status.Ok(); i++) {
    QX_DbIndex* index = coll.GetAt(i);
    // Tested before IsComplete, because this kind spreads over two rows and CheckCompleteIndex
    // would read just the first of them.
    if (index->IsType("QX_DbIndexInt32")) {
      CheckInt32Index(status, schema_table, table, index);
    } else if (index->IsComplete()) {
      CheckCompleteIndex(status, schema_table, table, index);
    } else if (index->IsType(QX_DbIndexLookup::GetStaticType())) {
      // Every prefix length keeps a row of its own; each can be damaged.
      QX_DbIndexLookup* lookup = static_cast<QX_DbIndexLookup*>(index);
      for (int32_t place = 0; place < lookup->RowCount() && status.Ok(); place++)
        CheckOffsetIndex(status, schema_table, table, lookup->SubIndex(place));
    } else {
      CheckOffsetIndex(status, schema_table, table, index);
    }
  }
}

// An unset result has two causes: the read failed and the status says so, or the row is malformed,
// which is reported here while the status stays sound. Callers return in both cases, and only the
// second lets the walk go on to the next index.
QX_Ref<QX_DbMemRecord> QX_DbCheck::ReadRow(QX_Status& status, QX_DbDbTable* table, QX_DbIndex* index,
                                           int32_t position) {
  QX_Ref<QX_DbMemRecord> row;
  table->NewMemRecord(row);
  table->MemRecordRead(status, position, row.Get(), true);
  if (!status.Ok()) return QX_Ref<QX_DbMemRecord>();
  row->mDbRecord->LayOut();
  // The count bounds every walk over the entries below; the rule is the
  // engine's own, so that a row the engine refuses never checks clean.
  if (QX_DbIndex::IsRowOf(row->mDbRecord.Get(), index->GetIndexId())) return row;
  ReportError("<%s> Row %ld of index %ld is damaged: its count or capacity does not fit its %ld bytes.",
              mTableName.c_str(), L(position), L(index->GetIndexId()), L(row->mDbRecord->mLength));
  return QX_Ref<QX_DbMemRecord>();
}

// A complete index lists every record it includes, so index rows, entries and excluded records
// must add up to the record count. With 3 index rows, 90 entries and 10 excluded records the count
// has to be 103.
void QX_DbCheck::CheckCompleteIndex(QX_Status& status, QX_SchemaTable*, QX_DbDbTable* table, QX_DbIndex* index) {
  const int32_t index_rows = table->IndexRows();
  const int32_t count = table->RecordCount(status);
  if (!status.Ok()) return;
  const int32_t r = index->RecordIdx();
  // RecordIdx is a position in the record list, so at or past its count there is no row to read.
  if (r >= count) {
    ReportError("<%s> Index %s is not in db. IndexRecordIdx(%ld) >= TableSlotCount(%ld).", mTableName.c_str(),
                IndexText(index).c_str(), L(r), L(count));
    return;
  }
  QX_Ref<QX_DbMemRecord> row = ReadRow(status, table, index, r);
  if (!row.IsSet()) return;
  // Has to run before the sum below, which needs the number of records the index leaves out on
  // purpose.
  const int32_t excluded = CheckIndexInOffsetColl(status, table, index, row->Data());
  if (!status.Ok()) return;
  const int32_t n = EntryCount(row->Data());
  if (index_rows + n + excluded != count)
    ReportError("<%s> Index %s IdxSlotCount(%ld) + Excluded(%ld) = (%ld) does not match RecordCount(%ld).",
                mTableName.c_str(), IndexText(index).c_str(), L(n), L(excluded), L(n + excluded),
                L(count - index_rows));
  CheckIndexDuplicates(status, table, index, row->Data());
}

// This index keeps two parallel rows: record ids at position r and their int32 values at r + 1,
// where entry n of one belongs to entry n of the other. Both are read before any comparison, and a
// damaged one ends the check of this index.
void QX_DbCheck::CheckInt32Index(QX_Status& status, QX_SchemaTable*, QX_DbDbTable* table, QX_DbIndex* index) {
  const int32_t index_rows = table->IndexRows();
  const int32_t count = table->RecordCount(status);
  if (!status.Ok()) return;
  const int32_t data_records = count - index_rows;
  const int32_t r = index->RecordIdx();
  const QX_String text = IndexText(index);
  const char* name = mTableName.c_str();
  // The value row must exist too: with r at 4 and a count of 5, position 5 is past the end of the
  // list.
  if (r + 1 >= count) {
    ReportError("<%s> Index %s is not in db. IndexRecIdx(%ld) >= TableSlotCount(%ld).", name, text.c_str(), L(r + 1),
                L(count));
    return;
  }
  QX_Ref<QX_DbMemRecord> ids = ReadRow(status, table, index, r);
  if (!ids.IsSet()) return;
  QX_Ref<QX_DbMemRecord> values = ReadRow(status, table, index, r + 1);
  if (!values.IsSet()) return;
  const int32_t a = EntryCount(ids->Data());
  const int32_t b = EntryCount(values->Data());
  if (a != b)
    ReportError("<%s> Index %s  of type IndexInt32 has rows missmatch. IdxOffsetCount(%ld) IdxValueCount(%ld).", name,
                text.c_str(), L(a), L(b));
  // When the id row fits the record count and the value row does not, the error names the value
  // row as the wrong one.
  if (index_rows + a == count && index_rows + b != count)
    ReportError("<%s> Index %s IdxRecordCount(%ld), ***of the value row***, does not match RecordCount(%ld).", name,
                text.c_str(), L(b), L(data_records));
  if (index_rows + a != count)
    ReportError("<%s> Index %s IdxOffsetCount(%ld) does not match RecordCount(%ld).", name, text.c_str(), L(a),
                L(data_records));
  const int32_t excluded = CheckIndexInOffsetColl(status, table, index, ids->Data());
  if (!status.Ok()) return;
  if (index_rows + a + excluded != count)
    ReportError("<%s> Index %s IdxRecordCount(%ld) + Excluded(%ld) = (%ld) does not match RecordCount(%ld).", name,
                text.c_str(), L(a), L(excluded), L(a + excluded), L(data_records));
  CheckIndexDuplicates(status, table, index, ids->Data());
  if (!status.Ok()) return;
  // Each value is compared with the one before it, hence the start at 1. Values may not fall;
  // equal neighbours are an error only for the index whose row is at position 0. There 4, 7, 7 is
  // reported at location 2, elsewhere it passes.
  for (int32_t location = 1; location < b; location++) {
    const int32_t value = Entry(values->Data(), location);
    const int32_t before = Entry(values->Data(), location - 1);
    if (value < before)
      ReportError("<%s> Index %s IndexInt32 Value(%ld) at location %ld is out of sequence.", name, text.c_str(),
                  L(value), L(location));
    else if (value == before && r == 0)
      ReportError("<%s> Index %s IndexInt32 Value(%ld) is duplicated at location %ld.", name, text.c_str(), L(value),
                  L(location));
  }
  // Searches compare the stored values and never the records: a value that
  // is not its record's hides that record from every look-up.
  const QX_SchemaField* key = static_cast<QX_DbIndexInt32*>(index)->mSchemaFieldColl.GetAt(0);
  // Both counts bound the loop, since rows of unequal length were reported above but not refused.
  for (int32_t location = 0; location < a && location < b; location++) {
    const int32_t id = Entry(ids->Data(), location);
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
    // A record that cannot be read has no value to compare, so the entry is passed over without a
    // further error.
    if (!ReadRecordQuietly(status, table, id, record.Get())) continue;
    const int32_t actual = record->FieldBySchemaField(key, true)->GetInt32();
    if (actual != Entry(values->Data(), location))
      ReportError("<%s> Index %s IndexInt32 Value(%ld) at location %ld differs from the value (%ld) of SlotId(%ld).",
                  name, text.c_str(), L(Entry(values->Data(), location)), L(location), L(actual), L(id));
  }
}

// Checks a row whose entries are positions in another index's row instead of record ids. They must
// rise strictly and stay below the limit, and with a known source they must also mark the starts
// of its groups.
void QX_DbCheck::CheckOffsetIndex(QX_Status& status, QX_SchemaTable*, QX_DbDbTable* table, QX_DbIndex* index) {
  const int32_t index_rows = table->IndexRows();
  const int32_t count = table->RecordCount(status);
  if (!status.Ok()) return;
  const int32_t r = index->RecordIdx();
  const QX_String text = IndexText(index);
  const char* name = mTableName.c_str();
  if (r >= count) {
    ReportError("<%s> Index %s is not in db. IndexRecordIdx(%ld) >= TableSlotCount(%ld).", name, text.c_str(), L(r),
                L(count));
    return;
  }
  QX_Ref<QX_DbMemRecord> row = ReadRow(status, table, index, r);
  if (!row.IsSet()) return;
  // Entries are positions in the source's row, so they stay below its
  // count; without a known source, below the number of data records.
  int32_t limit = count - index_rows;
  QX_Ref<QX_DbMemRecord> source_row;
  if (index->IsType(QX_DbIndexExclusive::GetStaticType())) {
    QX_DbIndex* source = static_cast<QX_DbIndexExclusive*>(index)->mSourceIndex;
    // A source whose rows are not in the file was reported by its own check.
    if (source->RecordIdx() < count) {
      source_row = ReadRow(status, table, source, source->RecordIdx());
      // ReadRow has already reported the source or failed the status, and without its count there
      // is no proper limit to test against.
      if (!source_row.IsSet()) return;
      limit = EntryCount(source_row->Data());
    }
  }
  const int32_t n = EntryCount(row->Data());
  // Lets a first entry of 0 pass while a negative one is still caught by the comparisons in the
  // loop.
  int32_t previous = -1;
  for (int32_t location = 0; location < n; location++) {
    const int32_t value = Entry(row->Data(), location);
    if (value < previous)
      ReportError("<%s> Index %s with offset style has IdxOffsetValue(%ld) out of sequence at location %ld.", name,
                  text.c_str(), L(value), L(location));
    else if (value == previous)
      ReportError("<%s> Index %s with offset style has IdxOffsetValue(%ld) duplicated at location %ld.", name,
                  text.c_str(), L(value), L(location));
    previous = value;
  }
  // Testing the last entry is enough: in a rising row it is the largest, and a row that does not
  // rise has been reported already. With a limit of 10, a last entry of 9 passes and 10 does not.
  if (n > 0 && previous >= limit)
    ReportError("<%s> Index %s with offset style, has offset values that exceed the count in the source index.", name,
                text.c_str());
  if (source_row.IsSet()) CheckGroupStarts(status, table, index, row->Data(), source_row->Data());
}

// Works out from the records where the key changes along the source row, then compares those
// positions with the entries. For keys A A B B B C the starts are 0, 2 and 5; a row holding 0, 2,
// 4 gets one error for the 4 and one for the missing 5.
void QX_DbCheck::CheckGroupStarts(QX_Status& status, QX_DbDbTable* table, QX_DbIndex* index, const uint8_t* row,
                                  const uint8_t* source_row) {
  const int32_t m = EntryCount(source_row);
  std::vector<char> starts(static_cast<size_t>(m), 0);
  QX_Ref<QX_Record> previous;
  for (int32_t p = 0; p < m; p++) {
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
    // Without every record the groups are unknown.
    if (!ReadRecordQuietly(status, table, Entry(source_row, p), record.Get())) return;
    // The first record has no predecessor and so begins a group; each later one does when its key
    // differs from the record just before it.
    starts[p] = !previous.IsSet() || index->CompareKeys(record.Get(), previous.Get()) != 0;
    previous = record;
  }
  const QX_String text = IndexText(index);
  std::vector<char> listed(static_cast<size_t>(m), 0);
  const int32_t n = EntryCount(row);
  for (int32_t location = 0; location < n; location++) {
    const int32_t value = Entry(row, location);
    // Such an entry would index outside both vectors, which have one element per source entry.
    if (value < 0 || value >= m) continue;
    listed[value] = 1;
    if (!starts[value])
      ReportError("<%s> Index %s with offset style has IdxOffsetValue(%ld) at location %ld where no group of the "
                  "source index starts.",
                  mTableName.c_str(), text.c_str(), L(value), L(location));
  }
  for (int32_t p = 0; p < m; p++)
    if (starts[p] && !listed[p])
      ReportError("<%s> Index %s with offset style lacks IdxOffsetValue(%ld), where a group of the source index "
                  "starts.",
                  mTableName.c_str(), text.c_str(), L(p));
}

// Reads a record for a comparison, giving false where it cannot be had and reporting nothing. A
// failure of its own is reset so the caller can go on; a status that was failed on entry stays
// failed.
bool QX_DbCheck::ReadRecordQuietly(QX_Status& status, QX_DbDbTable* table, int32_t unique_id, QX_Record* record) {
  QX_Ref<QX_Db> db = table->Db();
  QX_DbTableSlot* table_slot = table->TableSlot();
  const int32_t position = PositionOf(unique_id);
  if (!status.Ok() || !db.IsSet() || !table_slot || position < 0) return false;
  if (db->Enter(status)) {
    QX_Ref<QX_DbRecordSlot> slot = db->RecordReadAt(status, table_slot, position);
    if (status.Ok() && slot.IsSet()) table->RecordFromBytes(status, record, slot->mData);
    // Pairs with the successful Enter, so it must be reached whether or not the read worked; an
    // early return above it would leave the database locked.
    db->Unlock();
  }
  if (status.Ok()) return true;
  status.Reset();
  return false;
}

// Compares index and record list in both directions: every entry must be a known id, and every
// data record must be listed unless the index excludes it. Returns the number of excluded records,
// which callers add to the entry count.
int32_t QX_DbCheck::CheckIndexInOffsetColl(QX_Status& status, QX_DbDbTable* table, QX_DbIndex* index,
                                           const uint8_t* row) {
  QX_Ref<QX_Db> db = table->Db();
  QX_DbTableSlot* table_slot = table->TableSlot();
  if (!db.IsSet() || !table_slot) return 0;
  const QX_String text = IndexText(index);
  const int32_t n = EntryCount(row);
  std::unordered_set<int32_t> listed;
  for (int32_t e = 0; e < n; e++) {
    const int32_t id = Entry(row, e);
    listed.insert(id);
    if (PositionOf(id) < 0)
      ReportError("<%s> Index %s SlotId(%ld) is in index but not in offset coll.", mTableName.c_str(), text.c_str(),
                  L(id));
  }
  int32_t excluded = 0;
  const int32_t count = db->RecordCount(table_slot);
  // Starts behind the index rows, which no index is expected to list.
  for (int32_t i = table->IndexRows(); i < count; i++) {
    const int32_t id = db->RecordIdAt(table_slot, i);
    if (listed.count(id)) continue;
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
    table->RecordReadAt(status, i, record.Get());
    // The count is partial here, so callers test the status before they use it.
    if (!status.Ok()) return excluded;
    if (index->Includes(record.Get())) {
      ReportError("<%s> Index %s SlotId(%ld) is at OffsetCollIdx(%ld) but not in index.", mTableName.c_str(),
                  text.c_str(), L(id), L(i));
      if (!ReportRecordDetail(status, table, static_cast<uint32_t>(id))) return excluded;
    } else {
      excluded++;
    }
  }
  return excluded;
}

// Compares each entry with all later ones and reports every equal pair. An id at locations 0, 1
// and 2 gives three errors: 0 and 1, 0 and 2, 1 and 2.
void QX_DbCheck::CheckIndexDuplicates(QX_Status& status, QX_DbDbTable* table, QX_DbIndex* index, const uint8_t* row) {
  const QX_String text = IndexText(index);
  const int32_t n = EntryCount(row);
  for (int32_t a = 0; a < n && status.Ok(); a++) {
    for (int32_t b = a + 1; b < n && status.Ok(); b++) {
      const int32_t id = Entry(row, a);
      if (Entry(row, b) != id) continue;
      ReportError("<%s> Index %s SlotId(%ld) is duplicated in index at locations (%ld) and (%ld).", mTableName.c_str(),
                  text.c_str(), L(id), L(a), L(b));
      // The result can be ignored because both loops test the status, which is failed whenever
      // this returns false.
      ReportRecordDetail(status, table, static_cast<uint32_t>(id));
    }
  }
}

// The index id is looked up as a field id of the table's schema; without a table, a schema or such
// a field the name stays empty.
QX_String QX_DbCheck::IndexText(QX_DbIndex* index) {
  QX_SchemaTable* schema_table = index->Table() ? index->Table()->SchemaTable() : nullptr;
  QX_SchemaField* field = schema_table ? schema_table->FindField(index->GetIndexId()) : nullptr;
  return QXU_Format("[id=%ld name=%s]", L(index->GetIndexId()), field ? field->Name().c_str() : "");
}

// Unlike ReadRecordQuietly, an unknown id or a failed read leaves the status failed for the caller
// to handle.
void QX_DbCheck::ReadRecord(QX_Status& status, QX_DbDbTable* table, uint32_t unique_id, QX_Record* record) {
  const int32_t position = PositionOf(static_cast<int32_t>(unique_id));
  if (position < 0)
    status.SetDesc(QXU_Format("Table '%s' has no record with SlotId(%ld).", mTableName.c_str(), L(unique_id)));
  else
    table->RecordReadAt(status, position, record);
}

// Gives the record as comma-separated text. An empty result may mean a failure, so the caller has
// to look at the status.
QX_String QX_DbCheck::RecordText(QX_Status& status, QX_DbDbTable* table, uint32_t unique_id) {
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
  ReadRecord(status, table, unique_id, record.Get());
  if (!status.Ok()) return QX_String();
  QX_Buffer buffer;
  QXU_RecordToCsv(table->SchemaTable(), record.Get(), ',', buffer);
  return QX_String(reinterpret_cast<const char*>(buffer.Data()), buffer.Length());
}

void QX_DbCheck::WriteLine(const uint8_t* bytes, int32_t length) {
  // A failure to write the report stays in this local status, so it neither stops the check nor
  // counts as damage of the database.
  QX_Status status;
  mReportFile.WriteLine(status, reinterpret_cast<const char*>(bytes), length);
  mReportFile.Flush();
}

void QX_DbCheck::ReportRaw(const char* format, ...) {
  QX_String text;
  va_list args;
  va_start(args, format);
  text.FormatV(format, args);
  va_end(args);
  WriteLine(reinterpret_cast<const uint8_t*>(text.c_str()), text.Length());
}

void QX_DbCheck::ReportErrorRaw(const char* format, ...) {
  mErrorCount++;
  QX_String text;
  va_list args;
  va_start(args, format);
  text.FormatV(format, args);
  va_end(args);
  // Kept before the prefix is added, so the refusal message carries the plain finding.
  KeepFinding(text);
  text = "**Error** " + text;
  WriteLine(reinterpret_cast<const uint8_t*>(text.c_str()), text.Length());
}

// Reports a failed status as an error but does not reset it; the caller decides whether to go on.
bool QX_DbCheck::CheckStatus(QX_Status& status) {
  if (status.Ok()) return true;
  ReportError("%s", status.Description().c_str());
  return false;
}
